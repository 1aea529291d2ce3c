/*
 * Turns numbers and records into text without depending on the locale.
 */
#include "models/value_text.h"

#include <charconv>

namespace brumelin::app {

std::string formatDouble(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // to_chars writes 6500.0 as "6500", which gets ".0" here; "0.1" and "1e-07" already show they
  // are not integers.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

double widenFloat(float value) {
  if (!std::isfinite(value)) return value;
  char buffer[32];
  // The float overload is what yields the short digits: 2.8f is written as "2.8" and then parsed
  // as the double 2.8.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double widened = value;
  std::from_chars(buffer, written.ptr, widened);
  return widened;
}

std::string recordText(std::string_view type,
                       std::initializer_list<std::pair<std::string_view, std::string>> fields) {
  std::string text(type);
  text += '(';
  // Empty for the first field, so no comma follows the parenthesis.
  const char* separator = "";
  for (const auto& [name, value] : fields) {
    ((text += separator) += name) += ": ";
    text += value;
    separator = ", ";
  }
  return text + ')';
}

}  // namespace brumelin::app
