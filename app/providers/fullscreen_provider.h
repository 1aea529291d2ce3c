#pragma once
// Full-screen mode: whether it is on, which floating bars and panel show,
// where the floating adjustment panel sits (kept across runs) and whether it
// is collapsed. Entering starts a 2-second idle timer that hides the bars and
// the panel together; the overlay shows them again on activity.

#include <QPointF>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

#include "providers/provider_container.h"
#include "providers/state_notifier.h"
#include "utils/safe_prefs.h"

namespace brumelin::app {

struct FullscreenState {
  bool isFullscreen = false;
  bool topBarVisible = true;
  bool bottomBarVisible = true;
  bool adjustPanelVisible = true;
  QPointF floatingPanelPosition{20, 80};
  bool adjustPanelCollapsed = false;

  struct Changes {
    std::optional<bool> isFullscreen{};
    std::optional<bool> topBarVisible{};
    std::optional<bool> bottomBarVisible{};
    std::optional<bool> adjustPanelVisible{};
    std::optional<QPointF> floatingPanelPosition{};
    std::optional<bool> adjustPanelCollapsed{};
  };
  FullscreenState copyWith(const Changes& changes) const;
  bool operator==(const FullscreenState&) const = default;
};

class FullscreenNotifier : public StateNotifier<FullscreenState> {
  Q_OBJECT

 public:
  static inline const QString panelXKey = QStringLiteral("fullscreen.panel_x");
  static inline const QString panelYKey = QStringLiteral("fullscreen.panel_y");

  // Publishes the defaults, then reads the saved panel position.
  explicit FullscreenNotifier(SettingsOpener settings = sharedSettings(),
                              std::chrono::milliseconds autoHideDelay = std::chrono::seconds(2),
                              QObject* parent = nullptr);

  void enterFullscreen();
  void exitFullscreen();
  void toggleFullscreen();
  bool setTopBarVisible(bool visible);
  bool setBottomBarVisible(bool visible);
  bool setAdjustPanelVisible(bool visible);
  void setFloatingPanelPosition(QPointF position);
  bool toggleAdjustPanelCollapsed();
  void dispose();

  bool autoHidePending() const { return autoHide_.isActive(); }

 private:
  void onStoreOpened(const std::shared_ptr<SettingsStore>& store);
  void onIdle();
  void savePosition() const;

  QTimer autoHide_;
  std::shared_ptr<SettingsStore> store_;  // once open
  bool positionMovedWhileOpening_ = false;
};

extern const Provider<FullscreenNotifier> fullscreenProvider;

}  // namespace brumelin::app
