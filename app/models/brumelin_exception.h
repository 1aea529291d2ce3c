// The application's one error type for engine and worker failures.
#pragma once

#include <QString>
#include <exception>

namespace brumelin::app {

class BrumelinException : public std::exception {
 public:
  explicit BrumelinException(QString message);

  // The text screens show.
  const QString& message() const noexcept { return message_; }
  // "BrumelinException: " followed by the message.
  QString toString() const;
  // The text form, UTF-8 encoded.
  const char* what() const noexcept override { return text_.constData(); }

 private:
  QString message_;
  QByteArray text_;
};

// What a state holder shows for a failure: an engine error's own message,
// or the text of any other error.
QString errorMessageOf(std::exception_ptr error);
// The error's text form: "BrumelinException: <message>" for engine errors.
QString errorTextOf(std::exception_ptr error);

}  // namespace brumelin::app
