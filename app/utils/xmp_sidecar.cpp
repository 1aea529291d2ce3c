/*
 * Turns a photo's develop settings and rating into XMP properties and back, with Exiv2 doing the
 * parsing and encoding. A read goes from parseSidecar to contentsOf, which takes the settings
 * through settingsOf and settles the rating in ratingOf. A write parses the same file, swaps our
 * properties inside the parsed data and hands the packet to saveAtomically. Plain numbers and
 * switches take their names from the develop settings table on both ways, so reader and writer
 * stay in step. The Exiv2 lock and then the namespace registration must come before a key of ours
 * is built, so readSidecar and writeSidecar start with them.
 */
#include "utils/xmp_sidecar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exiv2/exiv2.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "models/develop_settings_table.h"
#include "utils/exiv2_access.h"
#include "utils/trash.h"

namespace brumelin::app {
namespace {

// The keys below are built from this prefix during static initialisation, in the order they stand
// here, so it has to stay above them.
const std::string kOurPrefix = kSidecarPrefix.toStdString();
const std::string kFormatVersionKey = "Xmp." + kOurPrefix + ".FormatVersion";
const std::string kOurRatingKey = "Xmp." + kOurPrefix + ".Rating";
const std::string kStarsKey = "Xmp.xmp.Rating";

// Under the Exiv2 lock: our namespace, once.
void registerOurNamespace() {
  // The initialiser of a static local runs once; should registerNs throw, the flag counts as not
  // set and the next call tries again.
  static const bool registered = [] {
    Exiv2::XmpProperties::registerNs(kSidecarNamespace.toStdString(), kOurPrefix);
    return true;
  }();
  (void)registered;
}

std::string ourKey(std::string_view property) {
  return "Xmp." + kOurPrefix + "." + std::string(property);
}

// "hsl.red.hue" → "hslRedHue": the settings list's names as XMP properties,
// so that a new setting needs nothing written here.
std::string propertyName(std::string_view settingName) {
  // A separator is dropped and only marks the next character for upper case. Names that differ
  // just in '.' against '_' would share a property, as "a.b" and "a_b" both give "aB", so the
  // table's names must differ in more than that.
  std::string name;
  bool upper = false;
  for (const char c : settingName) {
    if (c == '.' || c == '_') {
      upper = true;
      continue;
    }
    // toupper takes only values of unsigned char (or EOF); a plain char may be negative.
    name += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return name;
}

// The shortest text that reads back as the same double.
std::string numberText(double value) {
  // The longest such text has 24 characters, as "-2.2250738585072014e-308" does, so the buffer
  // cannot run out and the error code need not be looked at. to_chars ignores the locale, so the
  // decimal sign is a point on each system, and it writes no closing zero, so the returned end
  // gives the length.
  std::array<char, 32> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  return std::string(buffer.data(), end);
}

std::optional<double> parseNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars knows a minus but refuses a plus, which another writer may have put there.
  if (text.starts_with('+')) text.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use and also accepts "inf" and "nan". Asking
  // that it reached the end refuses "12px", where it stops after "12", and isfinite keeps
  // infinities and NaN out of the settings.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Building an XmpKey throws when its prefix is not registered, so registerOurNamespace must have
// run. The callers at the end of the file catch what is thrown here.
std::optional<std::string> textOf(const Exiv2::XmpData& xmp, const std::string& key) {
  const auto found = xmp.findKey(Exiv2::XmpKey(key));
  if (found == xmp.end()) return std::nullopt;
  return found->toString();
}

// A value that is there but does not parse looks the same as one that is absent, so a single bad
// number costs that setting alone.
std::optional<double> numberOf(const Exiv2::XmpData& xmp, const std::string& key) {
  const std::optional<std::string> text = textOf(xmp, key);
  return text ? parseNumber(*text) : std::nullopt;
}

// The compound settings the list does not hold, each with its reader and
// writer; the plain numbers go through the settings list.
constexpr std::array<std::pair<ToneChannel, const char*>, 4> kCurveChannels = {{
    {ToneChannel::master, "toneCurveMaster"},
    {ToneChannel::red, "toneCurveRed"},
    {ToneChannel::green, "toneCurveGreen"},
    {ToneChannel::blue, "toneCurveBlue"},
}};
// The names are part of the file format: settingsOf and putSettings both walk these tables, and
// renaming an entry would orphan the values in existing sidecars.
constexpr std::array<std::pair<double CropRect::*, const char*>, 4> kCropEdges = {{
    {&CropRect::left, "cropLeft"},
    {&CropRect::top, "cropTop"},
    {&CropRect::right, "cropRight"},
    {&CropRect::bottom, "cropBottom"},
}};
// The lens chosen from the maker's list, by the lens database's name.
constexpr const char* kChosenLens = "lensProfileLens";
constexpr std::array<std::pair<bool EditParams::*, const char*>, 2> kFlips = {{
    {&EditParams::flipH, "flipHorizontal"},
    {&EditParams::flipV, "flipVertical"},
}};

// "x, y" items of an ordered array; nullopt unless every item reads.
std::optional<CurveChannel> curveOf(const Exiv2::XmpData& xmp, const std::string& key) {
  const auto found = xmp.findKey(Exiv2::XmpKey(key));
  // A curve needs at least two points; a shorter array, or a property that is no array, leaves the
  // channel at its default.
  if (found == xmp.end() || found->count() < 2) return std::nullopt;
  std::vector<CurvePoint> points;
  for (long i = 0; i < found->count(); ++i) {
    const std::string item = found->toString(i);
    const std::size_t comma = item.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const auto x = parseNumber(std::string_view(item).substr(0, comma));
    const auto y = parseNumber(std::string_view(item).substr(comma + 1));
    // One bad item drops the channel as a whole, since a curve that lost a point would have
    // another shape than the one saved.
    if (!x || !y) return std::nullopt;
    points.push_back({*x, *y});
  }
  return CurveChannel(std::move(points));
}

// Each property of ours that reads is taken; one that does not keeps its
// default, so a sidecar from a newer version gives what we know of it.
EditParams settingsOf(const Exiv2::XmpData& xmp, bool& hasSettings) {
  EditParams params;
  // Gathers into hasSettings whether anything was found. It only ever turns the flag on, so the
  // caller has to pass it in as false.
  const auto note = [&](bool found) { hasSettings = hasSettings || found; };
  for (const DevelopSetting& setting : developSettings()) {
    const std::optional<double> value = numberOf(xmp, ourKey(propertyName(setting.name)));
    if (value) setting.set(params, *value);
    note(value.has_value());
  }
  for (const auto& [flip, name] : kFlips) {
    const std::optional<std::string> text = textOf(xmp, ourKey(name));
    // Only the exact text "True" turns a flip on. Other text reads as off but still counts as a
    // setting found.
    if (text) params.*flip = *text == "True";
    note(text.has_value());
  }
  for (const DevelopSwitch& onOff : developSwitches()) {
    const std::optional<std::string> text = textOf(xmp, ourKey(propertyName(onOff.name)));
    if (text) onOff.set(params, *text == "True");
    note(text.has_value());
  }
  if (const std::optional<std::string> lens = textOf(xmp, ourKey(kChosenLens))) {
    params.lensProfileLens = QString::fromStdString(*lens);
    note(true);
  }
  for (const auto& [channel, name] : kCurveChannels) {
    std::optional<CurveChannel> curve = curveOf(xmp, ourKey(name));
    // withChannel gives back a whole curve set that is assigned over the old one, so channels read
    // in earlier rounds are kept.
    if (curve) params.toneCurve = params.toneCurve.withChannel(channel, std::move(*curve));
    note(curve.has_value());
  }
  // The edges are collected apart from params and handed over only when all four read. With left,
  // top and right present but no bottom, params.crop stays as it was and the three do not count as
  // settings found.
  CropRect crop;
  bool cropComplete = true;
  for (const auto& [edge, name] : kCropEdges) {
    const std::optional<double> value = numberOf(xmp, ourKey(name));
    if (value) crop.*edge = *value;
    cropComplete = cropComplete && value;
  }
  if (cropComplete) params.crop = crop;
  note(cropComplete);
  return params;
}

void setText(Exiv2::XmpData& xmp, const std::string& key, const std::string& text) {
  xmp[key] = text;
}

// Only what differs from the defaults is written: absent reads as default.
void putSettings(Exiv2::XmpData& xmp, const EditParams& params) {
  const EditParams& defaults = EditParams::defaults();
  for (const DevelopSetting& setting : developSettings()) {
    const double value = setting.get(params);
    // An exact comparison is right here: a value that was never touched equals its default bit for
    // bit, and numberText brings any other back unchanged.
    if (value != setting.get(defaults))
      setText(xmp, ourKey(propertyName(setting.name)), numberText(value));
  }
  for (const auto& [flip, name] : kFlips)
    if (params.*flip) setText(xmp, ourKey(name), "True");
  for (const DevelopSwitch& onOff : developSwitches())
    if (onOff.get(params) != onOff.get(defaults))
      setText(xmp, ourKey(propertyName(onOff.name)), onOff.get(params) ? "True" : "False");
  if (!params.lensProfileLens.isEmpty())
    setText(xmp, ourKey(kChosenLens), params.lensProfileLens.toStdString());
  for (const auto& [channel, name] : kCurveChannels) {
    const CurveChannel& curve = params.toneCurve.channel(channel);
    if (curve.isIdentity()) continue;
    // The points go into an ordered array (rdf:Seq) because their order matters. Each read call
    // appends one item such as "0.25, 0.3", the form curveOf splits at the comma.
    Exiv2::XmpArrayValue items(Exiv2::xmpSeq);
    for (const CurvePoint& point : curve.points())
      items.read(numberText(point.x) + ", " + numberText(point.y));
    // add does not look for an existing key, so writeLocked must have erased the old curve first,
    // or the file would hold it twice.
    xmp.add(Exiv2::XmpKey(ourKey(name)), &items);
  }
  if (params.crop)
    for (const auto& [edge, name] : kCropEdges)
      setText(xmp, ourKey(name), numberText(*params.crop.*edge));
}

bool isOurs(const Exiv2::Xmpdatum& datum) { return datum.groupName() == kOurPrefix; }

// Takes in whatever lies in our namespace except the version and the exact rating, so that new
// settings replace the old ones without touching the rating. Properties of ours that the settings
// table does not know go too.
bool isOurSetting(const Exiv2::Xmpdatum& datum) {
  return isOurs(datum) && datum.key() != kFormatVersionKey && datum.key() != kOurRatingKey;
}

void eraseWhere(Exiv2::XmpData& xmp, bool (*matches)(const Exiv2::Xmpdatum&)) {
  // erase invalidates the iterator it is given and returns the next one, so the loop steps forward
  // by itself only past an entry it keeps.
  for (auto it = xmp.begin(); it != xmp.end();) it = matches(*it) ? xmp.erase(it) : std::next(it);
}

void eraseKey(Exiv2::XmpData& xmp, const std::string& key) {
  const auto found = xmp.findKey(Exiv2::XmpKey(key));
  if (found != xmp.end()) xmp.erase(found);
}

// Ours when it agrees with the stars beside it; stars changed by another tool
// since we wrote win.
int ratingOf(const Exiv2::XmpData& xmp) {
  // The exact rating holds twice as many steps as the stars. Ours 7 with 4 stars agrees, as (7 +
  // 1) / 2 = 4, and 7 is returned; had another tool set 2 stars, the answer would be 4. With no
  // stars beside it, ours stands alone.
  const std::optional<double> ours = numberOf(xmp, kOurRatingKey);
  const std::optional<double> stars = numberOf(xmp, kStarsKey);
  // The range is checked before the casts to int below; a fraction or a number outside 1 … 10
  // makes ours count as absent.
  const bool oursValid = ours && *ours == std::floor(*ours) && *ours >= 1 && *ours <= 10;
  if (oursValid && (!stars || double(starsFromRating(int(*ours))) == *stars)) return int(*ours);
  return stars ? ratingFromStars(*stars) : 0;
}

void putRating(Exiv2::XmpData& xmp, int rating) {
  // Both keys go together: a star value left behind would bring the rating back at the next read.
  if (rating <= 0) {
    eraseKey(xmp, kOurRatingKey);
    eraseKey(xmp, kStarsKey);
    return;
  }
  setText(xmp, kOurRatingKey, std::to_string(rating));
  setText(xmp, kStarsKey, std::to_string(starsFromRating(rating)));
}

// A file's XMP, or why there is none. Call under the lock.
struct ParsedSidecar {
  bool exists = false;
  Exiv2::XmpData xmp;
  QString problem;  // set when it exists but cannot be used
  int formatVersion = 0;
};

ParsedSidecar parseSidecar(const QString& path) {
  ParsedSidecar parsed;
  QFile file(path);
  parsed.exists = file.exists();
  if (!parsed.exists) return parsed;
  if (!file.open(QIODevice::ReadOnly)) {
    parsed.problem = file.errorString();
    return parsed;
  }
  const QByteArray bytes = file.readAll();
  // An empty or blank file is no damage: it exists, has no problem text and version 0, so it reads
  // as all defaults and may be written.
  if (bytes.trimmed().isEmpty()) return parsed;  // nothing to lose by writing over it
  try {
    // Exiv2 reports bad input either by a non-zero return or by throwing; both end as problem
    // text, which keeps writeLocked off the file.
    if (Exiv2::XmpParser::decode(parsed.xmp, bytes.toStdString()) != 0)
      parsed.problem = QStringLiteral("not valid XMP");
  } catch (const std::exception& fault) {
    parsed.problem = QString::fromLocal8Bit(fault.what());
  }
  // A file without our version property, such as one from another tool, counts as version 0 and so
  // as older than ours.
  if (parsed.problem.isEmpty())
    parsed.formatVersion = int(numberOf(parsed.xmp, kFormatVersionKey).value_or(0));
  return parsed;
}

SidecarContents contentsOf(const ParsedSidecar& parsed) {
  SidecarContents contents;
  if (!parsed.problem.isEmpty()) {
    contents.condition = SidecarCondition::damaged;
    contents.problem = parsed.problem;
    return contents;
  }
  // A newer file is still read for the properties we know; only the condition tells the caller
  // that it must not be written.
  contents.condition = parsed.formatVersion > kSidecarFormatVersion ? SidecarCondition::newer
                                                                    : SidecarCondition::readable;
  contents.params = settingsOf(parsed.xmp, contents.hasSettings);
  contents.rating = ratingOf(parsed.xmp);
  return contents;
}

// The other naming is another tool's file: only its rating is of use.
int sharedNameRating(const QString& photoPath) {
  const QString path = sharedNameSidecarPathFor(photoPath);
  // A photo without an extension gives the same path by both namings: "/a/photo" leads to
  // "/a/photo.xmp" twice. That file is then our own and has been looked for already.
  if (path == sidecarPathFor(photoPath)) return 0;
  const ParsedSidecar parsed = parseSidecar(path);
  return parsed.exists && parsed.problem.isEmpty() ? ratingOf(parsed.xmp) : 0;
}

bool anyoneMayWrite(const QString& path) {
  constexpr auto kWriteBits =
      QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  // Looks at the permission bits and not at what this user may do. A folder with mode 0555 fails
  // here; one with 0755 passes even for a user who is not its owner, and opening the file then
  // reports the failure.
  return (QFileInfo(path).permissions() & kWriteBits) != 0;
}

std::string encoded(const Exiv2::XmpData& xmp) {
  std::string packet;
  // An empty result stands for "no properties left"; writeLocked puts kEmptyPacket in its place.
  if (xmp.empty()) return packet;
  if (Exiv2::XmpParser::encode(packet, xmp, Exiv2::XmpParser::omitPacketWrapper) != 0)
    throw std::runtime_error("could not encode XMP");
  return packet;
}

// What Exiv2 leaves out when nothing is left: a sidecar kept for its name.
constexpr std::string_view kEmptyPacket =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/>\n"
    "</x:xmpmeta>\n";

SidecarWriteOutcome saveAtomically(const QString& path, std::string_view packet) {
  const QString folder = QFileInfo(path).absolutePath();
  // A missing file has no permission bits and would look read-only, so its own bits are asked only
  // when it exists.
  const bool exists = QFileInfo::exists(path);
  if (!anyoneMayWrite(folder) || (exists && !anyoneMayWrite(path)))
    return {SidecarWriteResult::failed, QStringLiteral("the folder is read-only")};
  QSaveFile file(path);
  // The new bytes reach the real name only in commit. If any step fails, the short circuit skips
  // commit, or commit itself gives up, and the old sidecar stays whole.
  if (!file.open(QIODevice::WriteOnly) || file.write(packet.data(), qint64(packet.size())) < 0 ||
      !file.commit())
    return {SidecarWriteResult::failed, file.errorString()};
  return {SidecarWriteResult::written, {}};
}

// The properties and their values, whatever their order in the file.
std::vector<std::string> canonical(const Exiv2::XmpData& xmp) {
  std::vector<std::string> properties;
  for (const Exiv2::Xmpdatum& datum : xmp)
    properties.push_back(datum.key() + '=' + datum.toString());
  std::sort(properties.begin(), properties.end());
  return properties;
}

// Runs under the lock with the namespace registered. The order is fixed: refuse files we must not
// write, take the snapshot, change, then compare.
SidecarWriteOutcome writeLocked(const QString& photoPath, const SidecarChange& change) {
  const QString path = sidecarPathFor(photoPath);
  ParsedSidecar parsed = parseSidecar(path);
  if (!parsed.problem.isEmpty()) return {SidecarWriteResult::leftAlone, parsed.problem};
  if (parsed.formatVersion > kSidecarFormatVersion)
    return {SidecarWriteResult::leftAlone, QStringLiteral("written by a newer version")};
  // Taken before the first change, as the edits below work on the parsed data itself.
  const std::vector<std::string> before = canonical(parsed.xmp);
  Exiv2::XmpData& xmp = parsed.xmp;
  if (change.params) {
    eraseWhere(xmp, isOurSetting);
    putSettings(xmp, *change.params);
  }
  if (change.rating) putRating(xmp, *change.rating);
  // The version lies in our namespace, so it must go before the search below, or it would count as
  // a property of ours and keep itself alive. It returns only when something else of ours is left.
  eraseKey(xmp, kFormatVersionKey);
  if (std::any_of(xmp.begin(), xmp.end(), isOurs))
    setText(xmp, kFormatVersionKey, std::to_string(kSidecarFormatVersion));
  // Nothing new to say: no file is made, and an existing one keeps its bytes.
  if (canonical(xmp) == before) return {SidecarWriteResult::unchanged, {}};
  const std::string packet = encoded(xmp);
  // The view points into packet, which lives until the call has returned.
  return saveAtomically(path, packet.empty() ? kEmptyPacket : std::string_view(packet));
}

}  // namespace

QString sidecarPathFor(const QString& photoPath) { return photoPath + QStringLiteral(".xmp"); }

QString sharedNameSidecarPathFor(const QString& photoPath) {
  const QFileInfo info(photoPath);
  const QString name = info.fileName();
  // A dot at the very start is no extension: ".hidden" becomes ".hidden.xmp". Only the last one
  // counts, so "a.b.jpg" becomes "a.b.xmp".
  const qsizetype dot = name.lastIndexOf('.');
  const QString stem = dot > 0 ? name.left(dot) : name;
  return info.dir().filePath(stem + QStringLiteral(".xmp"));
}

int ratingFromStars(double stars) {
  // Written as a negation so that NaN ends here too, along with zero and the negative value of a
  // reject.
  if (!(stars > 0)) return 0;
  // Half stars survive: 2.5 gives 5. More than five stars are cut to 5 and give 10.
  return int(std::lround(std::min(stars, 5.0) * 2));
}

// Adding one before the integer division rounds up: 7 gives 8 / 2 = 4, 8 gives 9 / 2 = 4, and 1
// gives 1.
int starsFromRating(int rating) { return rating <= 0 ? 0 : (std::min(rating, 10) + 1) / 2; }

SidecarContents readSidecar(const QString& photoPath) {
  const auto guard = lockExiv2();
  try {
    registerOurNamespace();
    const ParsedSidecar parsed = parseSidecar(sidecarPathFor(photoPath));
    // Our own file decides as soon as it exists, even damaged; the other naming is asked only
    // without it. The condition then stays absent whatever rating was found, so canBeWritten still
    // holds.
    if (parsed.exists) return contentsOf(parsed);
    SidecarContents contents;
    contents.rating = sharedNameRating(photoPath);
    return contents;
  } catch (const std::exception& fault) {
    SidecarContents contents;
    contents.condition = SidecarCondition::damaged;
    contents.problem = QString::fromLocal8Bit(fault.what());
    return contents;
  }
}

SidecarWriteOutcome writeSidecar(const QString& photoPath, const SidecarChange& change) {
  const auto guard = lockExiv2();
  try {
    registerOurNamespace();
    return writeLocked(photoPath, change);
  } catch (const std::exception& fault) {
    return {SidecarWriteResult::failed, QString::fromLocal8Bit(fault.what())};
  }
}

// True also when there was no sidecar. The file under the other naming is not touched.
bool discardSidecar(const QString& photoPath) {
  const QString path = sidecarPathFor(photoPath);
  return !QFileInfo::exists(path) || discardFile(path);
}

}  // namespace brumelin::app
