/*
 * Renders one PhotoFacts in two forms, labelled text lines and a JSON object. Small helpers turn
 * raw values into optionals, where no value means unknown; the text form then drops the entry and
 * the JSON form writes null. The text form joins related values, such as make and model, that JSON
 * keeps apart.
 */
#include "photo_facts.h"

#include <QJsonValue>

namespace brumelin::cli {
namespace {

// "SONY DSC-HX5V"; a model that already names its make keeps it once.
std::optional<QString> cameraOf(const app::ImageMetadata& m) {
  const QString make = m.cameraMake.value_or(QString()).trimmed();
  const QString model = m.cameraModel.value_or(QString()).trimmed();
  // An empty make is a prefix of any model, so a model without a make also returns here, alone.
  // "SONY" and "DSC-HX5V" go on to be joined.
  if (model.startsWith(make, Qt::CaseInsensitive))
    return model.isEmpty() ? std::nullopt : std::optional(model);
  if (model.isEmpty()) return make;
  return make + QLatin1Char(' ') + model;
}

std::optional<QString> exposureOf(const app::ImageMetadata& m) {
  QStringList parts;
  if (m.iso) parts.append(QStringLiteral("ISO %1").arg(*m.iso));
  if (const auto aperture = m.apertureFormatted()) parts.append(*aperture);
  if (const auto shutter = m.shutterSpeedFormatted()) parts.append(*shutter);
  if (parts.isEmpty()) return std::nullopt;
  return parts.join(QStringLiteral(", "));
}

std::optional<QString> focalLengthOf(const app::ImageMetadata& m) {
  if (!m.focalLength) return std::nullopt;
  // Four significant digits without trailing zeros: 35 gives "35 mm" and 10.456 gives "10.46 mm".
  return QString::number(*m.focalLength, 'g', 4) + QStringLiteral(" mm");
}

std::optional<QString> gpsOf(const app::ImageMetadata& m) {
  if (!m.gps) return std::nullopt;
  return QString::number(m.gps->latitude, 'f', 6) + QStringLiteral(", ") +
         QString::number(m.gps->longitude, 'f', 6);
}

std::optional<QString> sizeOf(const PhotoFacts& facts) {
  // One unknown side is enough to drop the line, while factObject judges width and height
  // separately.
  if (facts.width <= 0 || facts.height <= 0) return std::nullopt;
  return QStringLiteral("%1 x %2").arg(facts.width).arg(facts.height);
}

// Cameras pad their names with spaces to a fixed length ("OLYMPUS IMAGING CORP.  ").
std::optional<QString> nameOf(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  return text->trimmed();
}

template <class T>
QJsonValue orNull(const std::optional<T>& value) {
  return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// For numbers that use zero or less for unknown, as width, height and rating do.
QJsonValue positiveOrNull(int value) {
  return value > 0 ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

}  // namespace

QStringList factLines(const PhotoFacts& facts) {
  const app::ImageMetadata& m = facts.metadata;
  // The order here is the order printed.
  const std::pair<const char*, std::optional<QString>> labelled[] = {
      {"Camera", cameraOf(m)},
      {"Lens", m.lens},
      {"Captured", m.dateTime},
      {"Exposure", exposureOf(m)},
      {"Focal length", focalLengthOf(m)},
      {"GPS", gpsOf(m)},
      {"Size", sizeOf(facts)},
      {"Rating",
       facts.rating > 0 ? std::optional(QStringLiteral("%1/10").arg(facts.rating)) : std::nullopt},
      {"Problem", facts.problem},
  };
  QStringList lines;
  // The lens and the date come in unchanged, so a text that is present but empty is dropped here.
  for (const auto& [label, value] : labelled)
    if (value && !value->isEmpty())
      lines.append(QString::fromLatin1(label) + QStringLiteral(": ") + *value);
  return lines;
}

QJsonObject factObject(const PhotoFacts& facts) {
  const app::ImageMetadata& m = facts.metadata;
  // Built by hand because orNull fits single values and this becomes a nested object of two
  // numbers.
  QJsonValue gps = QJsonValue::Null;
  if (m.gps) gps = QJsonObject{{"latitude", m.gps->latitude}, {"longitude", m.gps->longitude}};
  return {{"file", facts.path},
          {"make", orNull(nameOf(m.cameraMake))},
          {"model", orNull(nameOf(m.cameraModel))},
          {"lens", orNull(m.lens)},
          {"captured", orNull(m.dateTime)},
          {"iso", orNull(m.iso)},
          {"aperture", orNull(m.aperture)},
          {"shutterSpeed", orNull(m.shutterSpeed)},
          {"focalLength", orNull(m.focalLength)},
          {"gps", gps},
          {"width", positiveOrNull(facts.width)},
          {"height", positiveOrNull(facts.height)},
          {"rating", positiveOrNull(facts.rating)},
          {"problem", orNull(facts.problem)}};
}

}  // namespace brumelin::cli
