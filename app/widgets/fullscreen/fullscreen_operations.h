#pragma once
// What the full-screen view lends its floating controls: the commands that
// act on the view itself rather than on one state holder.

#include <QSizeF>
#include <functional>

namespace brumelin::app {

struct FullscreenOperations {
  std::function<void()> leave;
  std::function<void()> autoEnhance;  // suggested settings for the open photo
  std::function<void()> toggleBlackAndWhite;
  std::function<void()> fitToWindow;
  std::function<void()> zoom100;
  std::function<QSizeF()> viewportSize;  // the canvas's, for the zoom label
};

}  // namespace brumelin::app
