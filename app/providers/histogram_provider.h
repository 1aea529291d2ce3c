#pragma once
// The red, green, blue and luminance histograms of the open photo's current
// preview, computed by the engine on request, and whether the histogram view
// is shown. The main window asks for a refresh after every load and every
// preview refresh.

#include <QFuture>
#include <array>
#include <functional>
#include <optional>

#include "ffi/engine_results.h"
#include "providers/provider_container.h"
#include "providers/state_notifier.h"

namespace brumelin::app {

using HistogramCounts = std::array<quint32, 256>;  // index: 8-bit level

struct HistogramState {
  HistogramCounts red{};
  HistogramCounts green{};
  HistogramCounts blue{};
  HistogramCounts luminance{};
  bool isVisible = true;
  bool isComputing = false;

  static const HistogramState empty;

  struct Changes {
    std::optional<HistogramCounts> red{};
    std::optional<HistogramCounts> green{};
    std::optional<HistogramCounts> blue{};
    std::optional<HistogramCounts> luminance{};
    std::optional<bool> isVisible{};
    std::optional<bool> isComputing{};
  };
  HistogramState copyWith(const Changes& changes) const;
  bool operator==(const HistogramState&) const = default;
};

class HistogramNotifier : public StateNotifier<HistogramState> {
  Q_OBJECT

 public:
  // Whether a photo is open with a preview, and the engine's histogram of
  // its current rendering.
  using PreviewCheck = std::function<bool()>;
  using HistogramRequest = std::function<QFuture<Histogram>()>;

  HistogramNotifier(PreviewCheck hasPreview, HistogramRequest request, QObject* parent = nullptr);

  void refresh();
  bool toggleVisibility();

 private:
  void onHistogram(const Histogram& histogram, quint64 request);

  PreviewCheck hasPreview_;
  HistogramRequest request_;
  quint64 lastRequest_ = 0;
};

// Reads the open photo and asks its worker.
extern const Provider<HistogramNotifier> histogramProvider;

}  // namespace brumelin::app
