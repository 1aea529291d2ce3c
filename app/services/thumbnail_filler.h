#pragma once
// Fills the browser's embedded-thumbnail cache one file at a time through the
// engine worker, with a short pause between files so that the window stays
// responsive. Files opened later in the same folder are picked up as it goes.

#include <QObject>
#include <QTimer>
#include <optional>

namespace brumelin::app {

class FileBrowserNotifier;
class ProcessorService;

class ThumbnailFiller : public QObject {
  Q_OBJECT

 public:
  ThumbnailFiller(FileBrowserNotifier& browser, ProcessorService& engine,
                  QObject* parent = nullptr);

  // Starts the worker if needed, then fills until every file of the list has
  // an entry (an empty one when the engine had none or the request failed).
  // Stops when the worker cannot be started, and for good when the filler
  // goes.
  void start();
  bool isRunning() const { return running_; }

 signals:
  void finished();

 private:
  void fillNext();
  void stop();
  void onThumbnail(const QString& path, const std::optional<QByteArray>& bytes);
  std::optional<QString> firstFileWithoutThumbnail() const;

  FileBrowserNotifier& browser_;
  ProcessorService& engine_;
  QTimer pause_;
  bool running_ = false;
};

}  // namespace brumelin::app
