#pragma once
// Two photos next to each other, each developed with its own settings at the
// editor's preview size. The engine context holds one photo at a time, so
// each is rendered as an export is, at preview size: a job of the engine
// service that loads the photo with its settings and renders it, after which
// the editor's photo goes back in before the editor's next job. The open
// photo, when it is one of the two and its developed preview is on screen,
// is taken as it is, and follows its edits as the editor renders them.

#include <QString>
#include <array>
#include <optional>

#include "ffi/engine_results.h"
#include "providers/provider_container.h"
#include "providers/state_notifier.h"

namespace brumelin::app {

class EditNotifier;
class ImageNotifier;
class ProcessorService;

struct ComparedPhoto {
  QString path;
  std::optional<PreviewImage> preview{};  // absent while it renders, or when it failed
  std::optional<QString> errorMessage{};
};

struct SideBySideState {
  bool isShown = false;
  std::array<ComparedPhoto, 2> photos;
};

class SideBySideNotifier : public StateNotifier<SideBySideState> {
  Q_OBJECT

 public:
  SideBySideNotifier(ProcessorService& engine, ImageNotifier& image, EditNotifier& edit,
                     QObject* parent = nullptr);

  // Shows the two photos and renders each with its settings of the moment.
  void show(const QString& left, const QString& right);
  // A render still under way when hidden is not published.
  void hide();

 private:
  void render(int side, quint64 showing);
  void followOpenPhoto();
  std::optional<PreviewImage> openPhotoPreview(const QString& path) const;

  ProcessorService& engine_;
  ImageNotifier& image_;
  EditNotifier& edit_;
  quint64 showings_ = 0;
};

extern const Provider<SideBySideNotifier> sideBySideProvider;

}  // namespace brumelin::app
