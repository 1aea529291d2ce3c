/*
 * Shows the state of two providers on one button. A change in either calls refresh, which reads
 * both afresh and sets the enabled state, label and spinner together, so they cannot disagree. The
 * container is kept by reference and must outlive the button.
 */
#include "widgets/controls/export_button.h"

#include <algorithm>

#include "providers/export_provider.h"
#include "providers/image_provider.h"

namespace brumelin::app {
namespace {

constexpr int kTextPixels = 13;

const QString kIdleLabel = QStringLiteral("Export");
const QString kBusyLabel = QStringLiteral("Exporting…");

}  // namespace

ExportButton::ExportButton(ProviderContainer& container, QWidget* parent)
    : AccentButton(QStringLiteral("upload"), kTextPixels, parent), container_(container) {
  setObjectName(QStringLiteral("exportButton"));
  // As wide as its longer label, so the toolbar does not shift when it turns.
  setFixedSize(sizeHint());
  connect(&container.read(imageProvider), &StateHolder::changed, this, &ExportButton::refresh);
  connect(&container.read(exportProvider), &StateHolder::changed, this, &ExportButton::refresh);
  // The signals report only later changes, so the first state is read here.
  refresh();
}

QSize ExportButton::sizeHint() const {
  return {std::max(widthFor(kIdleLabel), widthFor(kBusyLabel)), buttonHeight};
}

void ExportButton::refresh() {
  const bool exporting = container_.read(exportProvider).state().isExporting;
  // Without the second condition a running export could be started again.
  setEnabled(container_.read(imageProvider).state().hasOpenPhoto() && !exporting);
  setLabel(exporting ? kBusyLabel : kIdleLabel);
  setBusy(exporting);
}

}  // namespace brumelin::app
