#pragma once
// Text forms and hashing shared by the value records. Text forms are for
// diagnostics only; hashing only has to agree with equality.

#include <QHashFunctions>
#include <QString>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brumelin::app {

// Shortest decimal that reads back to the same double, always with a decimal
// point or an exponent ("0.0", "6500.0", "0.1", "1e-07").
std::string formatDouble(double value);

// The double nearest to the shortest decimal of a 32-bit value: the engine
// hands out floats, and 2.8f should read as 2.8, not 2.799999952316284.
// Narrowing the result back to float gives the original float exactly.
double widenFloat(float value);

template <class T>
concept HasTextForm = requires(const T& v) {
  { v.toString() } -> std::convertible_to<std::string>;
};

inline std::string toText(double v) { return formatDouble(v); }
inline std::string toText(bool v) { return v ? "true" : "false"; }
inline std::string toText(int v) { return std::to_string(v); }
inline std::string toText(const QString& v) { return v.toStdString(); }
template <HasTextForm T>
std::string toText(const T& v) {
  return v.toString();
}
template <class T>
std::string toText(const std::optional<T>& v) {
  return v ? toText(*v) : "null";
}
template <class T>
std::string toText(const std::vector<T>& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + toText(items[i]);
  return text + "]";
}

// "Type(name: value, name: value)", the text form of every record.
std::string recordText(std::string_view type,
                       std::initializer_list<std::pair<std::string_view, std::string>> fields);

// Lets test failures and debug output print any record.
template <HasTextForm T>
std::ostream& operator<<(std::ostream& out, const T& v) {
  return out << v.toString();
}

inline void hashCombine(std::size_t& seed, std::size_t h) {
  seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// 0.0 and -0.0 are equal, so they must hash alike.
inline std::size_t hashOf(double v) { return std::hash<double>{}(v == 0.0 ? 0.0 : v); }
inline std::size_t hashOf(const QString& v) { return qHash(v); }
template <class T>
std::size_t hashOf(const T& v) {
  return std::hash<T>{}(v);
}
template <class T>
std::size_t hashOf(const std::optional<T>& v) {
  return v ? hashOf(*v) : 0x51ed270b27u;
}
template <class T>
std::size_t hashOf(const std::vector<T>& items) {
  std::size_t seed = items.size();
  for (const T& item : items) hashCombine(seed, hashOf(item));
  return seed;
}

template <class... T>
std::size_t hashValues(const T&... values) {
  std::size_t seed = 0;
  (hashCombine(seed, hashOf(values)), ...);
  return seed;
}

// Base for the std::hash specialisations of records with a hash() member.
struct MemberHash {
  template <class T>
  std::size_t operator()(const T& v) const noexcept {
    return v.hash();
  }
};

}  // namespace brumelin::app
