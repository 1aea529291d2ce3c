// The EXIF of every kind of file the program opens, read as exiftool reads
// it: the sample photos of each format against exiftool's own answers, and
// small files of our own for the forms no sample has.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "brumelin.h"
#include "io/exif_block.h"
#include "io/exif_containers.h"
#include "io/exif_reader.h"
#include "service_files.h"

using service_files::photo;
using service_files::ScratchDir;

namespace {

// What a photographer reads off a photo; nullopt is unknown.
struct Facts {
  // An empty optional marks an unknown value, so a comparison can tell "both readers know nothing"
  // from "one of them found a value".
  std::optional<int> iso;
  std::optional<double> aperture, shutter, focal;
  std::optional<std::string> make, model, date;
};

// Strips only trailing blanks and NULs; leading spaces stay. The empty check comes first because
// back() on an empty string is undefined, and a text of nothing but blanks shrinks to "".
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// NaN fails v > 0 and infinity fails isfinite, so zero, negative and non-finite numbers all become
// unknown.
std::optional<double> positive(double v) {
  return v > 0 && std::isfinite(v) ? std::optional(v) : std::nullopt;
}

// A field filled with blanks counts as unknown, and any other text is compared without its
// padding.
std::optional<std::string> text(const std::string& s) {
  const std::string t = trimmed(s);
  return t.empty() ? std::nullopt : std::optional(t);
}

// A date needs at least one digit from 1 to 9. Both "0000:00:00 00:00:00" and colons between
// blanks have none and become unknown.
std::optional<std::string> date(const std::string& s) {
  return s.find_first_of("123456789") == std::string::npos ? std::nullopt : text(s);
}

// The engine's record has no separate flag for a missing value: 0 or an empty string stands for
// it. The same helpers also filter exiftool's answers, so both sides share one notion of unknown.
Facts facts_of(const BrumelinExif& r) {
  Facts f;
  if (r.iso > 0) f.iso = r.iso;
  f.aperture = positive(r.aperture);
  f.shutter = positive(r.exposure_time);
  f.focal = positive(r.focal_length);
  f.make = text(r.make);
  f.model = text(r.model);
  f.date = date(r.date_time);
  return f;
}

// The record is zeroed first, so a field the call leaves alone comes out as unknown. The call's
// result is not looked at; a photo without EXIF simply has to yield no facts.
Facts read_by_engine(const std::string& path) {
  BrumelinExif record;
  std::memset(&record, 0, sizeof record);
  brumelin::read_exif_file(path, record);
  return facts_of(record);
}

// exiftool's EXIF group only (IFD 0, Exif, GPS directories), not maker notes
// or a raw format's own records, with numbers unconverted ("-n"); "-" marks
// a tag the file lacks.
constexpr const char* kExiftoolTags[] = {"-EXIF:ISO",
                                         "-EXIF:FNumber",
                                         "-EXIF:ApertureValue",
                                         "-EXIF:ExposureTime",
                                         "-EXIF:ShutterSpeedValue",
                                         "-EXIF:FocalLength",
                                         "-EXIF:Make",
                                         "-EXIF:Model",
                                         "-EXIF:DateTimeOriginal",
                                         "-EXIF:ModifyDate"};

// Runs exiftool once for all paths and parses its table: "-T" gives one tab-separated line per
// file and "-f" prints "-" for a missing tag. Column 0 is the path and columns 1 to 10 follow the
// order of kExiftoolTags, so a change to that list must be matched by the indices below. If the
// pipe cannot be opened the map is empty, which the caller's size check reports.
std::map<std::string, Facts> read_by_exiftool(const std::vector<std::string>& paths) {
  std::string command = "exiftool -q -q -m -n -f -T -FilePath";
  for (const char* tag : kExiftoolTags) command += std::string(" ") + tag;
  for (const std::string& path : paths) command += " '" + path + "'";
  std::map<std::string, Facts> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::string all;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) all.append(buffer, n);
  pclose(pipe);
  std::istringstream lines(all);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    // One cell for the path and ten for the tags. A short row is filled up with empty cells, which
    // keeps every index in range and reads as unknown, since atof("") is 0 and text("") is
    // nullopt.
    cells.resize(11);
    const auto known = [&](int i) { return cells[i] != "-"; };
    const auto number = [&](int i) { return known(i) ? std::atof(cells[i].c_str()) : 0.0; };
    Facts f;
    if (number(1) >= 1) f.iso = int(number(1));
    // The fallback depends on presence, not on value: an FNumber that is present but 0 gives an
    // unknown aperture, and ApertureValue is not consulted. ExposureTime and ShutterSpeedValue
    // follow the same rule.
    f.aperture = known(2) ? positive(number(2)) : positive(number(3));
    f.shutter = known(4) ? positive(number(4)) : positive(number(5));
    f.focal = positive(number(6));
    f.make = known(7) ? text(cells[7]) : std::nullopt;
    f.model = known(8) ? text(cells[8]) : std::nullopt;
    // Unlike the numbers, a DateTimeOriginal that is present but holds no real date does give way
    // to ModifyDate.
    f.date =
        known(9) && date(cells[9]) ? date(cells[9]) : (known(10) ? date(cells[10]) : std::nullopt);
    // The key is the path as exiftool prints it. The test looks it up with its own spelling, so
    // the two must match exactly.
    out[cells[0]] = f;
  }
  return out;
}

template <class T>
std::string shown(const std::optional<T>& v) {
  // Used for comparing as well as for messages: the test matches ISO and texts through these
  // strings, so two missing values are equal and a failure prints readably.
  if (!v) return "unknown";
  std::ostringstream s;
  s << *v;
  return s.str();
}

// Checks first that both sides know the value or neither does, and only then compares the numbers.
void expect_same(const char* what, const std::optional<double>& ours,
                 const std::optional<double>& theirs) {
  EXPECT_EQ(ours.has_value(), theirs.has_value())
      << what << ": ours " << shown(ours) << ", exiftool " << shown(theirs);
  if (ours && theirs) {
    // The tolerance is relative, for example 0.00028 at f/2.8. It is above zero because positive()
    // lets only positive values into the facts.
    EXPECT_NEAR(*ours, *theirs, 1e-4 * *theirs) << what;
  }
}

// The formats the program opens, as the folder browser lists them.
const std::set<std::string> kOpenedExtensions = {".jpg", ".jpeg", ".png", ".tif", ".tiff",
                                                 ".bmp", ".webp", ".arw", ".cr2", ".cr3",
                                                 ".nef", ".raf",  ".dng", ".orf", ".rw2"};

std::vector<std::string> opened_samples() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(photo(""))) {
    std::string extension = entry.path().extension().string();
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold. Lower-casing lets ".JPG" match ".jpg".
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (entry.is_regular_file() && kOpenedExtensions.count(extension))
      paths.push_back(entry.path().lexically_normal().string());
  }
  // Directory iteration has no specified order; sorting makes the command line and the order of
  // failures repeatable.
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(ExifOfEveryFormat, AgreesWithExiftoolOnEverySample) {
  const std::vector<std::string> samples = opened_samples();
  const std::map<std::string, Facts> expected = read_by_exiftool(samples);
  // Stops the test here when answers are missing, because expected.at() below throws for an absent
  // path.
  ASSERT_EQ(expected.size(), samples.size()) << "exiftool answered for every sample";
  int with_exif = 0;
  for (const std::string& path : samples) {
    SCOPED_TRACE(path);
    const Facts& theirs = expected.at(path);
    const Facts ours = read_by_engine(path);
    EXPECT_EQ(shown(ours.iso), shown(theirs.iso)) << "ISO";
    expect_same("aperture", ours.aperture, theirs.aperture);
    expect_same("shutter", ours.shutter, theirs.shutter);
    expect_same("focal length", ours.focal, theirs.focal);
    EXPECT_EQ(shown(ours.make), shown(theirs.make)) << "maker";
    EXPECT_EQ(shown(ours.model), shown(theirs.model)) << "model";
    EXPECT_EQ(shown(ours.date), shown(theirs.date)) << "date";
    // Adds 1 for a sample where exiftool knows the maker, the ISO or the date. Counting its
    // answers rather than ours keeps the final check independent of the engine.
    with_exif += theirs.make || theirs.iso || theirs.date;
  }
  // PNG, WebP, TIFF, the JPEGs and raws of each family: the comparison is
  // only worth something while most samples carry EXIF.
  EXPECT_GE(with_exif, 30);
}

// ---- the containers' forms, on small files of our own ------------------------

using Bytes = std::vector<uint8_t>;

// The left operand is taken by value, so a chain of + builds up a copy and leaves the named pieces
// unchanged for reuse in other cases.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A string made from a literal ends at its first NUL, so NUL bytes have to be added as separate
// Bytes.
Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// PNG stores its numbers big-endian and RIFF little-endian: 13 becomes 00 00 00 0D with big set
// and 0D 00 00 00 without it.
void put32(Bytes& out, uint32_t v, bool big) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (big ? 24 - 8 * i : 8 * i)));
}

// The APP1 payload ("Exif\0\0" and the TIFF structure) of a JPEG that exiftool tagged.
Bytes app1_of(const std::string& jpeg) {
  const Bytes file = service_files::read_bytes(jpeg);
  // Starting at 4 keeps the two length bytes before the header inside the file, and the upper
  // bound keeps the six-byte comparison inside it too.
  for (size_t i = 4; i + 6 < file.size(); ++i)
    if (std::memcmp(&file[i], "Exif\0\0", 6) == 0) {
      // A JPEG segment's length is big-endian and counts its own two bytes: a stored 258 means 256
      // bytes of payload, hence the - 2 below.
      const size_t length = size_t(file[i - 2]) << 8 | file[i - 1];
      return Bytes(file.begin() + long(i), file.begin() + long(i + length - 2));
    }
  return {};
}

// A nonzero length is written in place of the data's true size, which lets a case declare a chunk
// longer than the file.
Bytes png_chunk(const std::string& type, const Bytes& data, uint32_t length = 0) {
  Bytes out;
  put32(out, length ? length : uint32_t(data.size()), true);
  out = out + bytes_of(type) + data;
  put32(out, 0, true);  // the reader has no use for the checksum
  return out;
}

Bytes png(const Bytes& chunks) {
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return signature + png_chunk("IHDR", Bytes(13, 1)) + chunks + png_chunk("IEND", {});
}

Bytes deflated(const Bytes& data) {
  // compress() needs the buffer's capacity in size and replaces it with the number of bytes
  // written. The buffer starts at the worst case and is cut down afterwards.
  uLongf size = compressBound(data.size());
  Bytes out(size);
  compress(out.data(), &size, data.data(), data.size());
  out.resize(size);
  return out;
}

// ImageMagick's text form: name, length, then hex digits, 72 to a line.
Bytes raw_profile(const Bytes& block) {
  char head[32];
  std::snprintf(head, sizeof head, "\nexif\n%8zu", block.size());
  std::string text = head;
  for (size_t i = 0; i < block.size(); ++i) {
    // 36 bytes make 72 hex digits. The test also holds for i = 0, which supplies the line break
    // after the length in the header.
    if (i % 36 == 0) text += '\n';
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", block[i]);
    text += hex;
  }
  return bytes_of(text + "\n");
}

Bytes webp_chunk(const std::string& type, const Bytes& data) {
  Bytes out = bytes_of(type);
  put32(out, uint32_t(data.size()), false);
  out = out + data;
  // RIFF chunks start on even offsets, and the pad byte is not counted in the size: a 3-byte chunk
  // declares 3 but takes 8 + 3 + 1 = 12 bytes.
  if (data.size() % 2) out.push_back(0);
  return out;
}

Bytes webp(const Bytes& chunks, uint32_t riff_size = 0) {
  Bytes out = bytes_of("RIFF");
  // The RIFF size covers the four bytes of "WEBP" and the chunks, but not the first eight bytes. A
  // nonzero riff_size overrides it.
  put32(out, riff_size ? riff_size : uint32_t(chunks.size() + 4), false);
  return out + bytes_of("WEBP") + chunks;
}

TEST(ExifOfEveryFormat, FindsTheBlockInEachFormOfPngAndWebp) {
  ScratchDir dir;
  const std::string tagged = dir.file("tagged.jpg");
  service_files::write_bytes(
      tagged, service_files::read_bytes(photo("jpeg/orientation/landscape_orient1.jpg")));
  ASSERT_TRUE(service_files::exiftool("-Make=Acme -Model=Box -ISO=640", tagged));
  const Bytes app1 = app1_of(tagged);
  ASSERT_GT(app1.size(), 6u);
  // The same block without the six bytes "Exif\0\0", as the cases need it both with and without
  // that header.
  const Bytes tiff(app1.begin() + 6, app1.end());
  const Bytes nul = {0};
  struct Case {
    const char* name;
    const char* extension;
    Bytes file;
    bool found;
  };
  // In zTXt the second NUL is the compression method. In iTXt the keyword's NUL is followed by the
  // compression flag, the method, and then the language and the translated keyword, each ended by
  // a NUL. In the last case the RIFF size of 22 is 4 for "WEBP" plus 8 + 10 for VP8X, so it ends
  // exactly where the EXIF chunk begins.
  const Case cases[] = {
      {"eXIf", ".png", png(png_chunk("eXIf", tiff)), true},
      {"eXIf with the APP1 header", ".png", png(png_chunk("eXIf", app1)), true},
      {"eXIf after the pixels", ".png",
       png(png_chunk("IDAT", Bytes(99, 7)) + png_chunk("eXIf", tiff)), true},
      {"zTXt raw profile", ".png",
       png(png_chunk("zTXt",
                     bytes_of("Raw profile type exif") + nul + nul + deflated(raw_profile(app1)))),
       true},
      {"iTXt raw profile, compressed", ".png",
       png(png_chunk("iTXt", bytes_of("Raw profile type exif") + nul + Bytes{1, 0} + nul + nul +
                                 deflated(raw_profile(app1)))),
       true},
      {"iTXt raw profile APP1, plain", ".png",
       png(png_chunk("iTXt", bytes_of("Raw profile type APP1") + nul + Bytes{0, 0} +
                                 bytes_of("en") + nul + nul + raw_profile(app1))),
       true},
      {"tEXt raw profile of the TIFF alone", ".png",
       png(png_chunk("tEXt", bytes_of("Raw profile type exif") + nul + raw_profile(tiff))), true},
      {"WebP EXIF after an odd-sized chunk", ".webp",
       webp(webp_chunk("VP8X", Bytes(10, 0)) + webp_chunk("ICCP", Bytes(3, 9)) +
            webp_chunk("EXIF", tiff)),
       true},
      {"WebP EXIF with the APP1 header", ".webp", webp(webp_chunk("EXIF", app1)), true},
      // Damage: nothing is found, nothing is read past the end.
      {"eXIf longer than the file", ".png", png(png_chunk("eXIf", tiff, 0x7FFFFFF0)), false},
      {"eXIf that is no TIFF", ".png", png(png_chunk("eXIf", bytes_of("hello, world"))), false},
      {"zTXt that does not inflate", ".png",
       png(png_chunk("zTXt", bytes_of("Raw profile type exif") + nul + nul + Bytes(40, 0x5A))),
       false},
      {"another profile", ".png",
       png(png_chunk("tEXt", bytes_of("Raw profile type xmp") + nul + raw_profile(app1))), false},
      {"profile without its header lines", ".png",
       png(png_chunk("tEXt", bytes_of("Raw profile type exif") + nul + bytes_of("4578"))), false},
      {"WebP EXIF past the end", ".webp",
       webp(webp_chunk("VP8X", Bytes(10, 0)) + bytes_of("EXIF") + Bytes{0xF0, 0xFF, 0xFF, 0x7F}),
       false},
      {"WebP whose RIFF size ends before EXIF", ".webp",
       webp(webp_chunk("VP8X", Bytes(10, 0)) + webp_chunk("EXIF", tiff), 22), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string("made") + c.extension);
    service_files::write_bytes(path, c.file);
    BrumelinExif record;
    std::memset(&record, 0, sizeof record);
    EXPECT_EQ(brumelin::read_exif_file(path, record), c.found);
    // A damaged file must leave the zeroed record as it was, so fields filled in before the damage
    // is noticed also fail the case.
    EXPECT_STREQ(record.make, c.found ? "Acme" : "");
    EXPECT_STREQ(record.model, c.found ? "Box" : "");
    EXPECT_EQ(record.iso, c.found ? 640 : 0);
  }
}

// Cameras and converters that fill every field write zeros, blanks and an
// empty date where they know nothing: each is unknown, never f/1 or 1.0s.
TEST(ExifOfEveryFormat, ZerosAndBlanksAreUnknown) {
  struct Case {
    const char* name;
    std::string exiftool_args;
  };
  // In APEX terms f/1 and 1 s are both stored as 0, since 2 * log2(1) = 0 and -log2(1) = 0. The
  // "#" after a tag name makes exiftool write the value without its usual conversion.
  const Case cases[] = {
      {"APEX zeros", "-ApertureValue=1 -ShutterSpeedValue=1"},
      {"zero rationals", "-FNumber=0 -ExposureTime=0 -FocalLength=0 -ISO=0"},
      {"blank texts and dates", "-Make='   ' -Model=' ' -DateTimeOriginal='    :  :     :  :  '"},
      {"a clock never set",
       "-DateTimeOriginal#='0000:00:00 00:00:00' -ModifyDate#='0000:00:00 00:00:00'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.file("zeros.jpg");
    service_files::write_bytes(
        path, service_files::read_bytes(photo("jpeg/orientation/landscape_orient1.jpg")));
    ASSERT_TRUE(service_files::exiftool(c.exiftool_args, path));
    BrumelinExif r;
    // Garbage instead of zeros: the engine has to write every 0 and empty string checked below
    // itself.
    std::memset(&r, 0xAB, sizeof r);
    // The read succeeds although every checked value is unknown, because its result tells of the
    // block and not of the fields in it.
    ASSERT_TRUE(brumelin::read_exif_file(path, r));
    EXPECT_EQ(r.aperture, 0.0f);
    EXPECT_EQ(r.exposure_time, 0.0f);
    EXPECT_EQ(r.focal_length, 0.0f);
    EXPECT_EQ(r.iso, 0);
    EXPECT_STREQ(r.make, "");
    EXPECT_STREQ(r.model, "");
    EXPECT_STREQ(r.date_time, "");
  }
}

}  // namespace
