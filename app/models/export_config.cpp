/*
 * Gives the export settings their text forms, their hash and their changed copies. Diagnostic
 * names and dialog labels both come from tables indexed by the enumerator's number, so each table
 * must follow its enum's declaration order. ExportConfig::toString builds on the enum overloads,
 * and copyWith leaves the original as it was.
 */
#include "models/export_config.h"

#include <array>

namespace brumelin::app {

namespace {

template <class Enum, std::size_t N>
std::string enumText(const char* type, Enum value, const std::array<const char*, N>& names) {
  // The index is not checked, so value must be a declared enumerator. ExportFormat::tiff is 1 and
  // gives "ExportFormat.tiff".
  return std::string(type) + "." + names[static_cast<std::size_t>(value)];
}

}  // namespace

std::string toString(ExportFormat format) {
  return enumText("ExportFormat", format, std::array{"jpeg", "tiff", "png"});
}

std::string toString(ExportColorSpace space) {
  return enumText("ExportColorSpace", space, std::array{"sRGB", "adobeRGB", "proPhotoRGB"});
}

std::string toString(ExifHandling handling) {
  return enumText("ExifHandling", handling, std::array{"preserve", "strip"});
}

std::string toString(ExportScope scope) {
  return enumText("ExportScope", scope, std::array{"current", "selected", "all"});
}

std::string toString(ExportSize size) {
  return enumText("ExportSize", size, std::array{"editing", "longEdge", "full"});
}

QString label(ExportFormat format) {
  // Built on the first call and kept, so later calls only copy a QString out. A format added to
  // the enum needs its label at the same position here.
  static const std::array<QString, 3> kLabels = {"JPEG", "TIFF", "PNG"};
  return kLabels[static_cast<std::size_t>(format)];
}

QString label(ExportColorSpace space) {
  static const std::array<QString, 3> kLabels = {"sRGB", "Adobe RGB", "ProPhoto RGB"};
  return kLabels[static_cast<std::size_t>(space)];
}

QString label(ExifHandling handling) {
  static const std::array<QString, 2> kLabels = {"Preserve", "Strip"};
  return kLabels[static_cast<std::size_t>(handling)];
}

QString label(ExportSize size) {
  static const std::array<QString, 3> kLabels = {"Editing size", "Long edge", "Full resolution"};
  return kLabels[static_cast<std::size_t>(size)];
}

std::string ResizeOptions::toString() const {
  // The default value reads "ResizeOptions(longEdge: null, shortEdge: null, dpi: 72.0)".
  return recordText(
      "ResizeOptions",
      {{"longEdge", toText(longEdge)}, {"shortEdge", toText(shortEdge)}, {"dpi", toText(dpi)}});
}

ExportConfig ExportConfig::copyWith(const Changes& changes) const {
  // Starting from a full copy means a field that Changes doesn't cover keeps its value. Numbers
  // are taken as given; no limit is applied here.
  ExportConfig result = *this;
  result.format = changes.format.value_or(format);
  result.quality = changes.quality.value_or(quality);
  result.colorSpace = changes.colorSpace.value_or(colorSpace);
  result.exifHandling = changes.exifHandling.value_or(exifHandling);
  // An empty string is still a given value: it switches the output back to the source file's
  // folder, while nullopt keeps the current folder.
  result.outputDirectory = changes.outputDirectory.value_or(outputDirectory);
  result.filenameTemplate = changes.filenameTemplate.value_or(filenameTemplate);
  result.size = changes.size.value_or(size);
  result.longEdge = changes.longEdge.value_or(longEdge);
  return result;
}

std::size_t ExportConfig::hash() const {
  // The bit depth, ICC flag and resize value are static constants and add the same to every hash.
  // Any field hashed here must also take part in operator==, or equal configs could hash
  // differently.
  return hashValues(static_cast<int>(format), quality, pngBitDepth, static_cast<int>(colorSpace),
                    embedIcc, static_cast<int>(exifHandling), resize, outputDirectory,
                    filenameTemplate, static_cast<int>(size), longEdge);
}

std::string ExportConfig::toString() const {
  // The app:: prefix is needed: inside this member a plain toString finds ExportConfig::toString,
  // which hides the overloads for the enums.
  return recordText("ExportConfig", {{"format", app::toString(format)},
                                     {"quality", toText(quality)},
                                     {"pngBitDepth", toText(pngBitDepth)},
                                     {"colorSpace", app::toString(colorSpace)},
                                     {"embedIcc", toText(embedIcc)},
                                     {"exifHandling", app::toString(exifHandling)},
                                     {"resize", toText(resize)},
                                     {"outputDirectory", toText(outputDirectory)},
                                     {"filenameTemplate", toText(filenameTemplate)},
                                     {"size", app::toString(size)},
                                     {"longEdge", toText(longEdge)}});
}

}  // namespace brumelin::app
