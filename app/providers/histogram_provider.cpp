/*
 * Fetches the histogram of the current preview on request and publishes it as state. Each refresh
 * takes a new number, and an answer or failure counts only while its number is still the latest.
 * The provider at the end supplies the preview check and the engine request as two functions, so
 * the notifier itself knows neither source.
 */
#include "providers/histogram_provider.h"

#include <QPointer>

#include "providers/image_provider.h"
#include "providers/processor_provider.h"

namespace brumelin::app {

const HistogramState HistogramState::empty{};

HistogramState HistogramState::copyWith(const Changes& changes) const {
  return {changes.red.value_or(red),
          changes.green.value_or(green),
          changes.blue.value_or(blue),
          changes.luminance.value_or(luminance),
          changes.isVisible.value_or(isVisible),
          changes.isComputing.value_or(isComputing)};
}

HistogramNotifier::HistogramNotifier(PreviewCheck hasPreview, HistogramRequest request,
                                     QObject* parent)
    : StateNotifier(HistogramState::empty, parent),
      hasPreview_(std::move(hasPreview)),
      request_(std::move(request)) {}

void HistogramNotifier::refresh() {
  // Counted before the preview check, so a refresh without a preview also makes earlier answers
  // stale: if request 4 is pending and this becomes 5, answer 4 is dropped.
  const quint64 request = ++lastRequest_;
  if (!hasPreview_()) {
    // Clears the counts and the computing flag but keeps the user's choice to show or hide the
    // view.
    publish(HistogramState::empty.copyWith({.isVisible = state().isVisible}));
    return;
  }
  publish(state().copyWith({.isComputing = true}));
  // The answer may arrive after this notifier is destroyed; the QPointer is null by then.
  QPointer<HistogramNotifier> alive(this);
  request_()
      .then([alive, request](const Histogram& histogram) {
        if (alive) alive->onHistogram(histogram, request);
      })
      .onFailed([alive, request] {
        // The last good counts stay on show after a failure. An overtaken request leaves the flag
        // alone, since the newer one is still computing.
        if (alive && request == alive->lastRequest_)
          alive->publish(alive->state().copyWith({.isComputing = false}));
      });
}

void HistogramNotifier::onHistogram(const Histogram& histogram, quint64 request) {
  // An answer overtaken by a later refresh would show an older rendering.
  if (request != lastRequest_) return;
  publish(state().copyWith({.red = histogram.r,
                            .green = histogram.g,
                            .blue = histogram.b,
                            .luminance = histogram.lum,
                            .isComputing = false}));
}

bool HistogramNotifier::toggleVisibility() {
  const bool visible = !state().isVisible;
  publish(state().copyWith({.isVisible = visible}));
  return visible;
}

const Provider<HistogramNotifier> histogramProvider{[](ProviderContainer& c) {
  ImageNotifier& image = c.read(imageProvider);
  ProcessorService& engine = c.read(processorProvider);
  return std::make_unique<HistogramNotifier>([&image] { return image.state().hasOpenPhoto(); },
                                             [&engine] { return engine.histogram(); });
}};

}  // namespace brumelin::app
