#pragma once
// Thumbnails that show each file's current settings. They are rendered by
// running the files through the one engine context, one after another; the
// engine service puts the editor's photo back before the editor's next
// preview. While a run lasts the renderer is busy, and the main window holds
// back its preview refreshes until it is not.

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <memory>

#include "models/edit_params.h"
#include "providers/provider_container.h"
#include "services/editor_holders.h"

namespace brumelin::app {

inline constexpr int kEditedThumbnailSide = 240;

// At most 240 pixels on the longer side; smaller previews keep their size.
// A buffer too short for the size gives a null image.
QImage decodeRgbaToThumbnail(const QByteArray& pixels, int width, int height);

class EditedThumbnailRenderer : public QObject {
  Q_OBJECT

 public:
  explicit EditedThumbnailRenderer(EditorHolders holders, QObject* parent = nullptr);

  // Renders and caches the files' thumbnails one after another, skipping any
  // that fail, then renders the editor's photo again. Does nothing while a
  // run is going on. Completes when the run is over; never fails.
  QFuture<void> renderEditedThumbnails(const QStringList& paths);
  bool isRenderingEditedThumbnails() const { return run_ != nullptr; }

  // The open photo's current preview becomes its thumbnail (only for the
  // open photo, and only when it has a preview).
  void updateThumbFromCurrentPreview(const QString& path);
  // With several photos selected, those other than the open one (else none).
  QStringList otherSelected() const;
  // They show their plain thumbnails until their edited ones are rendered
  // again.
  void refreshOtherSelected();

 signals:
  void renderingChanged(bool rendering);

 private:
  struct Run;

  void renderNext();
  void restoreEditorPhoto();
  void finish();
  EditParams settingsFor(const QString& path) const;

  EditorHolders holders_;
  std::shared_ptr<Run> run_;
};

extern const Provider<EditedThumbnailRenderer> editedThumbnailRendererProvider;

}  // namespace brumelin::app
