#include "widgets/adjustments/setting_updates.h"

#include "widgets/widget_fixture.h"

namespace brumelin::app {
namespace {

using SettingUpdatesTest = testing::WidgetFixture;

// Each row reaches its own field through one step, whatever else is edited:
// a record setting keeps the record's other fields.
TEST_F(SettingUpdatesTest, EveryTableRowChangesOnlyItsOwnFieldInOneStep) {
  EditParams edited = EditParams::defaults();
  for (const DevelopSetting& setting : developSettings())
    edited = setting.with(edited, setting.min);
  for (const DevelopSetting& setting : developSettings()) {
    SCOPED_TRACE(std::string(setting.name));
    // A file of its own per row: loading files the previous row's result away.
    const QString file =
        QString::fromLatin1(setting.name.data(), static_cast<qsizetype>(setting.name.size()));
    edit().setParamsForFile(file, edited);
    edit().loadSettingsForFile(file);  // with an empty history
    updateSetting(edit(), setting, setting.max);
    EXPECT_EQ(edit().state().params, setting.with(edited, setting.max));
    EXPECT_EQ(edit().state().undoStack.size(), 1);
  }
}

TEST_F(SettingUpdatesTest, AnUnchangedValueStillTakesAStep) {
  updateSetting(edit(), developSetting("grain.size"), 25);
  EXPECT_EQ(edit().state().params, EditParams::defaults());
  EXPECT_EQ(edit().state().undoStack.size(), 1);
}

}  // namespace
}  // namespace brumelin::app
