#pragma once
// The open photo's subject: whether it has been found, and how strongly the
// background behind it is blurred. It belongs to the photo it was found on:
// whenever another photo opens it is forgotten and the blur goes back to 0,
// so no other photo is ever rendered or cut out with this one's mask. Every
// view of the subject (the side panel's and the full-screen panel's) reads
// this one holder.

#include <QFuture>
#include <optional>

#include "providers/provider_container.h"
#include "providers/state_notifier.h"

namespace brumelin::app {

class ImageNotifier;
class ProcessorService;

enum class SubjectStatus { none, detecting, ready, failed };

struct SubjectState {
  SubjectStatus status = SubjectStatus::none;
  double blur = 0.0;  // 0 … 100, the value last sent to the engine
  bool hasMask() const { return status == SubjectStatus::ready; }
  bool operator==(const SubjectState&) const = default;
};

class SubjectNotifier : public StateNotifier<SubjectState> {
  Q_OBJECT

 public:
  // A first mask comes with a visible blur; a blur the user chose stays.
  static constexpr double firstBlur = 50.0;

  SubjectNotifier(ProcessorService& engine, ImageNotifier& image, QObject* parent = nullptr);

  // Each completes once the preview shows the outcome; none fails (a failed
  // detection ends in `failed`, a failed blur leaves the preview as it was).
  QFuture<void> detect();
  QFuture<void> setBlur(double value);
  // The open photo as rendered, with the subject mask as its alpha; fails
  // when there is no subject or the engine fails.
  QFuture<void> exportSubjectPng(const QString& path);

 private:
  void forgetOnNewPhoto();
  bool stillOn(const std::optional<QString>& photo) const;

  ProcessorService& engine_;
  ImageNotifier& image_;
  std::optional<QString> photo_;  // the photo the state belongs to
};

extern const Provider<SubjectNotifier> subjectProvider;

}  // namespace brumelin::app
