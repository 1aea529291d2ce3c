// The adjustment panel on the real holders and engine, tall enough to show
// an expanded editor, for the tests of the editors that live in its sections.
#pragma once

#include "widgets/adjustments/adjustment_panel.h"
#include "widgets/adjustments/section_header.h"
#include "widgets/widget_fixture.h"

namespace brumelin::app::testing {

class PanelFixture : public WidgetFixture {
 protected:
  PanelFixture() {
    panel.resize(320, 1600);
    panel.show();
  }

  // A click on the header's title, clear of its buttons.
  void toggleSection(EditSection key) {
    QTest::mouseClick(panel.sectionHeader(key), Qt::LeftButton, {}, QPoint(60, 18));
  }
  const EditParams& params() { return edit().state().params; }
  qsizetype steps() { return edit().state().undoStack.size(); }

  AdjustmentPanel panel{container};
};

}  // namespace brumelin::app::testing
