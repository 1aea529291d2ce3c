#pragma once
// The places of the main window that other views fill, each made by one
// function here, so that a view can be exchanged in one place.

#include <QAbstractButton>
#include <QWidget>

#include "widgets/preview/image_canvas.h"

namespace brumelin::app {

class AdjustmentPanel;
class ProviderContainer;
class FileBrowserPanel;
class SelectionStrip;
class CropToolbar;

ImageCanvas* makeCanvas(ProviderContainer& container, ViewTransform* transform, QWidget* parent);
FileBrowserPanel* makeFileBrowserPanel(ProviderContainer& container, QWidget* parent);
AdjustmentPanel* makeAdjustmentPanel(ProviderContainer& container, QWidget* parent);
SelectionStrip* makeSelectionStrip(ProviderContainer& container, QWidget* parent);
CropToolbar* makeCropToolbar(ProviderContainer& container, QWidget* parent);
QWidget* makeSortSelector(ProviderContainer& container, QWidget* parent);
QWidget* makeRatingFilterSelector(ProviderContainer& container, QWidget* parent);
QWidget* makeSensitivitySelector(ProviderContainer& container, QWidget* parent);
QWidget* makeRatingStrip(ProviderContainer& container, QWidget* parent);
QAbstractButton* makeExportButton(ProviderContainer& container, QWidget* parent);

}  // namespace brumelin::app
