/*
 * Builds the engine's exception, keeping the bare message and a prefixed UTF-8 text made once at
 * construction.
 */
#include "ffi/brumelin_exception.h"

namespace brumelin::app {

BrumelinException::BrumelinException(QString message)
    : message_(std::move(message)), text_(toString().toUtf8()) {}

QString BrumelinException::toString() const {
  return QStringLiteral("BrumelinException: ") + message_;
}

}  // namespace brumelin::app
