/*
 * Has the engine find the open photo's subject, then sets the background blur and refreshes the
 * preview, one step after the other. The status and blur are published for the views along the
 * way. photo_ ties the steps together: a new photo resets the state, and a continuation first
 * checks that the photo it started on is still open.
 */
#include "providers/subject_provider.h"

#include "providers/image_provider.h"
#include "providers/processor_provider.h"
#include "utils/future_chain.h"

namespace brumelin::app {

SubjectNotifier::SubjectNotifier(ProcessorService& engine, ImageNotifier& image, QObject* parent)
    : StateNotifier({}, parent), engine_(engine), image_(image), photo_(image.state().filePath) {
  connect(&image_, &StateHolder::changed, this, &SubjectNotifier::forgetOnNewPhoto);
}

void SubjectNotifier::forgetOnNewPhoto() {
  // Other changes of the image arrive here too and must not drop the subject found on the same
  // photo.
  if (image_.state().filePath == photo_) return;
  photo_ = image_.state().filePath;
  // The engine service has already set the blur back to 0 with the load.
  if (state() != SubjectState{}) publish({});
}

bool SubjectNotifier::stillOn(const std::optional<QString>& photo) const {
  // Two empty optionals compare equal, so no photo at all has to be ruled out first.
  return photo && photo == photo_;
}

QFuture<void> SubjectNotifier::detect() {
  const std::optional<QString> photo = photo_;
  if (!photo || !image_.state().hasOpenPhoto() || state().status == SubjectStatus::detecting)
    return QtFuture::makeReadyFuture();
  // A failed second try leaves the engine with the mask it had.
  const SubjectStatus afterFailure =
      state().hasMask() ? SubjectStatus::ready : SubjectStatus::failed;
  // Comes after afterFailure is worked out, because this replaces the status that was there before
  // the try.
  publish({SubjectStatus::detecting, state().blur});
  QFuture<void> blurred = andThen(engine_.segmentSubject(), this, [this, photo] {
    if (!stillOn(photo)) return QtFuture::makeReadyFuture();
    // A blur of 0 becomes firstBlur so that the detection shows at once; a strength already set is
    // kept.
    const double blur = state().blur == 0.0 ? firstBlur : state().blur;
    publish({SubjectStatus::ready, blur});
    return andThen(engine_.setBgBlur(blur), this, [this] { return image_.refreshPreview(); });
  });
  // A failed detection is not worth a message: the button is there to try again.
  return settle(
      blurred, this, [] {},
      [this, photo, afterFailure](const std::exception_ptr&) {
        // When the blur or the preview fails after a successful detection, the status is already
        // ready and stays so.
        if (stillOn(photo) && state().status == SubjectStatus::detecting)
          publish({afterFailure, state().blur});
      });
}

QFuture<void> SubjectNotifier::setBlur(double value) {
  if (!state().hasMask()) return QtFuture::makeReadyFuture();
  // Published before the engine answers, so the views show the new value without waiting.
  publish({state().status, value});
  const std::optional<QString> photo = photo_;
  QFuture<void> shown = andThen(engine_.setBgBlur(value), this, [this, photo] {
    return stillOn(photo) ? image_.refreshPreview() : QtFuture::makeReadyFuture();
  });
  return settle(
      shown, this, [] {}, [](const std::exception_ptr&) {});
}

QFuture<void> SubjectNotifier::exportSubjectPng(const QString& path) {
  // The refusal travels in the future, so callers handle it the same way as a failed export.
  if (!state().hasMask())
    return QtFuture::makeExceptionalFuture(std::make_exception_ptr(
        BrumelinException(QStringLiteral("no subject was found on this photo"))));
  return engine_.exportSubjectPng(path);
}

const Provider<SubjectNotifier> subjectProvider{[](ProviderContainer& c) {
  return std::make_unique<SubjectNotifier>(c.read(processorProvider), c.read(imageProvider));
}};

}  // namespace brumelin::app
