// The widget tests run inside one QApplication; the web view's processes
// need their environment prepared before it exists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "temporary_cache_home.h"
#include "widgets/dialogs/welcome_dialog.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing needs no display
  QStandardPaths::setTestModeEnabled(true);
  const brumelin::app::testing::TemporaryCacheHome cacheHome;  // never the user's thumbnails
  brumelin::app::WelcomeDialog::prepareEnvironment();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
