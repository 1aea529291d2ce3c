/*
 * Keeps a ready UTF-8 copy of the error text for what(), and turns a caught exception of whatever
 * type into a string through one shared helper.
 */
#include "models/brumelin_exception.h"

namespace brumelin::app {

// message_ is declared before text_, so toString() already finds it set.
BrumelinException::BrumelinException(QString message)
    : message_(std::move(message)), text_(toString().toUtf8()) {}

QString BrumelinException::toString() const {
  return QStringLiteral("BrumelinException: ") + message_;
}

namespace {

template <class Describe>
QString describe(std::exception_ptr error, Describe engineText) {
  // The engine type comes first, since the std::exception handler would match it too.
  try {
    std::rethrow_exception(error);
  } catch (const BrumelinException& e) {
    return engineText(e);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace

QString errorMessageOf(std::exception_ptr error) {
  return describe(error, [](const BrumelinException& e) { return e.message(); });
}

QString errorTextOf(std::exception_ptr error) {
  return describe(error, [](const BrumelinException& e) { return e.toString(); });
}

}  // namespace brumelin::app
