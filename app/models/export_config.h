#pragma once
// How photos are written out: format, quality, colour space, metadata and the
// output folder and file-name template.

#include <QString>
#include <optional>
#include <string>

#include "models/value_text.h"

namespace brumelin::app {

enum class ExportFormat { jpeg, tiff, png };
// The enumerator value is the engine's BRUMELIN_COLOUR_SPACE_* number (which
// the TIFF export also receives, and ignores).
enum class ExportColorSpace { sRGB = 0, adobeRGB = 1, proPhotoRGB = 2 };
enum class ExifHandling { preserve, strip };
enum class ExportScope { current, selected, all };
// How large an export is: the editing size (what the editor renders from,
// and every export before sizes existed), a long edge of its own, or the
// photo's whole resolution (a raw's demosaiced sensor image).
enum class ExportSize { editing, longEdge, full };

// "ExportFormat.jpeg" and so on: diagnostics.
std::string toString(ExportFormat format);
std::string toString(ExportColorSpace space);
std::string toString(ExifHandling handling);
std::string toString(ExportScope scope);
std::string toString(ExportSize size);
// "JPEG", "Adobe RGB", "Strip": what the export dialog shows.
QString label(ExportFormat format);
QString label(ExportColorSpace space);
QString label(ExifHandling handling);
QString label(ExportSize size);
inline int code(ExportColorSpace space) { return static_cast<int>(space); }

// Resizing is not offered; the one value in use has no edges and 72 dpi, and
// every value compares equal to every other.
struct ResizeOptions {
  std::optional<int> longEdge{};
  std::optional<int> shortEdge{};
  double dpi = 72.0;

  bool operator==(const ResizeOptions&) const { return true; }
  std::size_t hash() const { return 0x72; }
  std::string toString() const;
};

struct ExportConfig {
  ExportFormat format = ExportFormat::jpeg;
  int quality = 100;  // JPEG quality; the engine clamps it to 1 … 100
  static constexpr int pngBitDepth = 16;
  // sRGB: what a viewer that ignores profiles still shows right.
  ExportColorSpace colorSpace = ExportColorSpace::sRGB;
  static constexpr bool embedIcc = true;
  ExifHandling exifHandling = ExifHandling::preserve;
  static constexpr ResizeOptions resize{};
  QString outputDirectory{};  // empty: next to the source file
  QString filenameTemplate = QStringLiteral("{name}_edited");
  ExportSize size = ExportSize::editing;
  // Pixels on the long edge for ExportSize::longEdge; never more than the
  // photo has (an export is never enlarged).
  int longEdge = kDefaultLongEdge;
  static constexpr int kDefaultLongEdge = 3000;
  static constexpr int kSmallestLongEdge = 16;
  static constexpr int kLargestLongEdge = 65535;

  struct Changes {
    std::optional<ExportFormat> format{};
    std::optional<int> quality{};
    std::optional<ExportColorSpace> colorSpace{};
    std::optional<ExifHandling> exifHandling{};
    std::optional<QString> outputDirectory{};
    std::optional<QString> filenameTemplate{};
    std::optional<ExportSize> size{};
    std::optional<int> longEdge{};
  };
  ExportConfig copyWith(const Changes& changes) const;

  // Only "strip" drops the source's metadata.
  bool keepMetadata() const { return exifHandling != ExifHandling::strip; }
  // Every photo is edited at least this large on its long edge, unless it is
  // smaller itself (a raw is capped at 2000 pixels, any other image at 4096).
  static constexpr int kEditingLongEdgeOfEveryPhoto = 2000;
  // The full picture is decoded only when the editing size could fall short:
  // a long edge the editing size holds is its area-averaged shrink, as the
  // full picture's would be, for a fraction of the decode.
  bool needsFullResolution() const {
    return size == ExportSize::full ||
           (size == ExportSize::longEdge && longEdge > kEditingLongEdgeOfEveryPhoto);
  }
  // The engine's output long edge: 0 for the rendered size.
  int outputLongEdge() const { return size == ExportSize::longEdge ? longEdge : 0; }

  bool operator==(const ExportConfig&) const = default;
  std::size_t hash() const;
  std::string toString() const;
};

}  // namespace brumelin::app

template <>
struct std::hash<brumelin::app::ResizeOptions> : brumelin::app::MemberHash {};
template <>
struct std::hash<brumelin::app::ExportConfig> : brumelin::app::MemberHash {};
