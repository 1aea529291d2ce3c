// The EXIF block carried into exported JPEGs: the splice and its byte layout,
// JPEG and TIFF-structured (raw) sources, the orientation, the size limit.
#include "io/exif_block.h"

#include <libexif/exif-utils.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <opencv2/imgproc.hpp>

#include "core_support.h"
#include "io/colour_profile.h"
#include "io/encoder.h"
#include "io/file_access.h"
#include "io/icc_embed.h"
#include "render.h"

namespace brumelin::test {
namespace {

// Checks how a source picture's EXIF reaches an exported JPEG. Hand-built byte arrays go straight
// to splice_exif and exif_from_tiff, while most other tests go through export_both, which exports
// one loaded source with and without the EXIF so that the plain file serves as the baseline. The
// results are read back with libexif, and with exiftool where that is installed. The size limit
// tests use exiftool to build sources whose EXIF is too large for one APP1 segment, and are
// skipped without it.
std::string entry_text(ExifData* data, ExifIfd ifd, ExifTag tag) {
  ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], tag);
  if (!entry) return "";
  char buffer[256] = {};
  exif_entry_get_value(entry, buffer, sizeof buffer);
  return buffer;
}

int orientation_of(ExifData* data) {
  ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  // 0 stands for a missing tag, as valid orientations run from 1 to 8. The entry holds raw bytes
  // in the file's own order, so that order has to be passed along.
  return entry ? exif_get_short(entry->data, exif_data_get_byte_order(data)) : 0;
}

ExifDataPtr exif_of(const std::string& path) {
  return ExifDataPtr(exif_data_new_from_file(path.c_str()));
}

// exiftool's verdict on a file: "OK" or its list of warnings.
std::string validate(const std::string& path) {
  // Standard error is merged in so that a tool failure also makes the verdict differ from "OK".
  // The trailing newline is stripped below for the same comparison.
  std::string verdict = shell("exiftool -s3 -validate -warning -a '" + path + "' 2>&1");
  while (!verdict.empty() && verdict.back() == '\n') verdict.pop_back();
  return verdict;
}

// Exports `source` as a JPEG twice, with and without the EXIF copy.
struct ExportPair {
  std::vector<uint8_t> plain, with_exif;
  // Size of the developed image, after scaling and turning; the EXIF pixel dimensions are compared
  // with it.
  cv::Size size;
};

// Both exports come from one context at the same quality, so any difference between the two files
// is due to the last argument alone. The checks are EXPECT because the function returns a value.
ExportPair export_both(const ScratchDir& dir, const std::string& source, int scale = 4) {
  auto ctx = make_context();
  EXPECT_EQ(brumelin_load_arw(ctx.get(), source.c_str(), scale), 0)
      << brumelin_last_error(ctx.get());
  EXPECT_EQ(brumelin_export_jpeg(ctx.get(), dir.file("plain.jpeg").c_str(), 90, 1, 0), 0);
  EXPECT_EQ(brumelin_export_jpeg(ctx.get(), dir.file("exif.jpeg").c_str(), 90, 1, 1), 0);
  return {read_whole_file(dir.file("plain.jpeg")), read_whole_file(dir.file("exif.jpeg")),
          ctx->developed.size()};
}

// ---- the splice ---------------------------------------------------------------------

TEST(SpliceExif, ReplacesLeadingApp0AndApp1Segments) {
  const std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0, 1, 2};
  struct Case {
    const char* what;
    std::vector<uint8_t> jpeg;
    size_t kept_from;  // where the copied rest starts; SIZE_MAX: not a JPEG
  };
  // In the third case APP0 starts at 2 and ends at 2 + 2 + 4 = 8, then APP1 ends at 8 + 2 + 3 =
  // 13, where the tables begin. A segment whose length runs past the end, or with fewer than four
  // bytes left, is not skipped but copied as it stands.
  const Case cases[] = {
      {"no SOI", {0x00, 0xD8, 0xFF, 0xE0, 0, 2}, SIZE_MAX},
      {"too short", {0xFF, 0xD8, 0xFF}, SIZE_MAX},
      {"APP0 then APP1 then tables",
       {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 9, 9, 0xFF, 0xE1, 0, 3, 7, 0xFF, 0xDB, 0, 2, 0xFF, 0xD9},
       13},
      {"APP2 is not skipped", {0xFF, 0xD8, 0xFF, 0xE2, 0, 2, 0xFF, 0xD9, 0, 0}, 2},
      {"length past the end", {0xFF, 0xD8, 0xFF, 0xE0, 0x7F, 0xFF, 1, 2, 3}, 2},
      {"five bytes", {0xFF, 0xD8, 0xFF, 0xE0, 0}, 2},
      {"two segments skipped", {0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0xFF, 0xE1, 0, 2}, 10},
      {"stops with under four bytes left", {0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0xFF, 0xE0, 0}, 6},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> out = splice_exif(c.jpeg, block);
    if (c.kept_from == SIZE_MAX) {
      EXPECT_TRUE(out.empty()) << c.what;
      continue;
    }
    // SOI, the APP1 marker and a big-endian length of 10: the eight bytes of the block plus the
    // two of the length field itself.
    std::vector<uint8_t> want = {0xFF, 0xD8, 0xFF, 0xE1, 0, 10};
    want.insert(want.end(), block.begin(), block.end());
    want.insert(want.end(), c.jpeg.begin() + static_cast<long>(c.kept_from), c.jpeg.end());
    EXPECT_EQ(out, want) << c.what;
  }
}

// ---- JPEG sources ---------------------------------------------------------------------

TEST(ExifCopy, AJpegSourceGivesOneApp1InPlaceOfTheEncodersApp0) {
  ScratchDir dir;
  const std::string source = photo("jpeg/sony_dsc-hx5v_gps.jpg");
  const ExportPair out = export_both(dir, source);
  // The block is built with the exported dimensions, since it records them; other numbers would
  // make the comparison below fail.
  const std::vector<uint8_t> block = exif_block_of(source, out.size.width, out.size.height);
  ASSERT_FALSE(block.empty());
  const auto& b = out.with_exif;
  // Covers the furthest single index read below, 4 + length + 1, which equals the block size + 7.
  ASSERT_GT(b.size(), block.size() + 8);
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 4),
            (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE1}));
  const size_t length = (size_t{b[4]} << 8) | b[5];
  EXPECT_EQ(length, block.size() + 2);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), b.begin() + 6));
  EXPECT_EQ(std::string(b.begin() + 6, b.begin() + 10), "Exif");
  // What follows is the encoder's output after its own APP0, unchanged.
  ASSERT_EQ(out.plain[3], 0xE0);
  // The length is counted from its own first byte at offset 4, so a usual JFIF segment of length
  // 16 ends at 20.
  const size_t app0_end = 4 + ((size_t{out.plain[4]} << 8) | out.plain[5]);
  EXPECT_NE(b[4 + length + 1], 0xE0) << "no APP0 after the EXIF";
  // The form with four iterators also compares the lengths, so missing or extra bytes at the end
  // fail too.
  EXPECT_TRUE(std::equal(out.plain.begin() + static_cast<long>(app0_end), out.plain.end(),
                         b.begin() + static_cast<long>(4 + length), b.end()));
  auto exif = exif_of(dir.file("exif.jpeg"));
  ASSERT_TRUE(exif);
  EXPECT_EQ(entry_text(exif.get(), EXIF_IFD_0, EXIF_TAG_MAKE), "SONY");
  EXPECT_EQ(entry_text(exif.get(), EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF)),
            "N");
}

// Nothing but the sRGB profile joins the encoder's output then.
TEST(ExifCopy, WithoutEmbeddingOrWithoutSourceExifTheFileIsTheEncodersOutputWithItsProfile) {
  ScratchDir dir;
  write_photo(dir.file("bare.jpg"), 40, 30);  // the encoder writes no EXIF
  write_photo(dir.file("bare.png"), 40, 30);
  for (const char* name : {"bare.jpg", "bare.png"}) {
    const ExportPair out = export_both(dir, dir.file(name));
    // The EXIF copy was asked for here, but with nothing to copy the file must match the plain one
    // byte for byte.
    EXPECT_EQ(out.with_exif, out.plain) << name;
  }
  auto ctx = make_context();
  ASSERT_EQ(brumelin_load_arw(ctx.get(), photo("jpeg/sony_dsc-hx5v_gps.jpg").c_str(), 4), 0);
  ASSERT_EQ(brumelin_export_jpeg(ctx.get(), dir.file("off.jpeg").c_str(), 77, 1, 0), 0);
  cv::Mat bgr;
  // Repeats the export by hand, from RGBA to BGR, then to eight bits, then encoding and adding the
  // profile, and expects identical bytes. Quality 77 is used nowhere else here, so an export that
  // ignored its argument would not match.
  cv::cvtColor(ctx->developed, bgr, cv::COLOR_RGBA2BGR);
  std::vector<uint8_t> encoded;
  ASSERT_TRUE(cv::imencode(".jpeg", to_8bit(bgr), encoded, {cv::IMWRITE_JPEG_QUALITY, 77}));
  EXPECT_EQ(read_whole_file(dir.file("off.jpeg")),
            with_icc_profile(encoded, icc_profile(OutputSpace::srgb),
                             profile_description(OutputSpace::srgb)));
}

// The decoders turn pictures upright; the copy must not ask for a second turn.
TEST(ExifCopy, TheCopiedOrientationSaysUpright) {
  ScratchDir dir;
  const std::string source = photo("jpeg/orientation/landscape_orient6.jpg");
  const ExportPair out = export_both(dir, source, 1);
  EXPECT_EQ(out.size, cv::Size(600, 450));  // stored 450 x 600, turned on decoding
  // Shows that the source really says 6, so the 1 below can only come from rewriting the tag.
  EXPECT_EQ(orientation_of(exif_of(source).get()), 6);
  EXPECT_EQ(orientation_of(exif_of(dir.file("exif.jpeg")).get()), 1);
}

// ---- TIFF-structured sources (raws, TIFF images) ---------------------------------------

struct RawSource {
  const char* file;
  const char* make;
  const char* model;
  // An empty string means the ISO is not checked for this source.
  const char* iso;
  bool gps;
};

// Raws, and the EXIF a PNG or WebP keeps in a chunk of its own: each is a
// TIFF structure whose tags describe no JPEG yet.
TEST(ExifCopy, NonJpegSourcesCarryTheirCameraTagsAndNothingOfTheRawStructure) {
  const RawSource sources[] = {
      {"raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng", "Brumelin", "FixtureCam DNG-1", "200",
       true},
      // Synthetic, ARW-shaped: no real Sony raw was available.
      {"raw/generated/gen_livingroom_sony_synthetic.arw", "SONY", "ILCE-7M3", "250", false},
      {"raw/real/canon550d_magiclantern_colorchart.dng", "Canon", "Canon EOS Kiss X4", "", false},
      {"other/nikon_p6000_derived_exif.png", "NIKON", "COOLPIX P6000", "64", true},
      {"other/nikon_coolpix_p7000_exif.webp", "NIKON", "COOLPIX P7000", "100", false},
      {"other/htc_desire_gps.webp", "HTC", "HTC Desire", "53", true},  // a big-endian block
  };
  for (const auto& s : sources) {
    SCOPED_TRACE(s.file);
    ScratchDir dir;
    const ExportPair out = export_both(dir, photo(s.file));
    auto exif = exif_of(dir.file("exif.jpeg"));
    ASSERT_TRUE(exif);
    ExifData* d = exif.get();
    EXPECT_EQ(entry_text(d, EXIF_IFD_0, EXIF_TAG_MAKE), s.make);
    EXPECT_EQ(entry_text(d, EXIF_IFD_0, EXIF_TAG_MODEL), s.model);
    if (*s.iso) {
      EXPECT_EQ(entry_text(d, EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS), s.iso);
    }
    // Compared in both directions: a latitude that goes missing fails, and so does one that
    // appears where the source is listed without it.
    EXPECT_EQ(!entry_text(d, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE)).empty(),
              s.gps);
    EXPECT_EQ(entry_text(d, EXIF_IFD_EXIF, EXIF_TAG_COLOR_SPACE), "sRGB");
    // The dimensions must be those of the exported picture, which was loaded at scale 4, and not
    // those of the source.
    EXPECT_EQ(entry_text(d, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION),
              std::to_string(out.size.width));
    EXPECT_EQ(entry_text(d, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION),
              std::to_string(out.size.height));
    // These tags describe how the source file stores its pixels. Strip offsets, for example, are
    // positions in that file and mean nothing inside the JPEG.
    for (ExifTag structural : {EXIF_TAG_NEW_SUBFILE_TYPE, EXIF_TAG_IMAGE_WIDTH,
                               EXIF_TAG_STRIP_OFFSETS, EXIF_TAG_SUB_IFDS, EXIF_TAG_COMPRESSION,
                               EXIF_TAG_ROWS_PER_STRIP, EXIF_TAG_BITS_PER_SAMPLE})
      EXPECT_EQ(exif_content_get_entry(d->ifd[EXIF_IFD_0], structural), nullptr) << structural;
    EXPECT_EQ(exif_content_get_entry(d->ifd[EXIF_IFD_EXIF], EXIF_TAG_MAKER_NOTE), nullptr);
    // In libexif this field is the byte count of the thumbnail.
    EXPECT_EQ(d->size, 0u) << "no thumbnail of the unedited raw";
  }
}

TEST(ExifCopy, ExportedRawJpegsPassExiftoolsValidation) {
  if (!have_exiftool()) GTEST_SKIP() << "exiftool missing";
  for (const char* file : {"raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng",
                           "raw/generated/gen_livingroom_sony_synthetic.arw",
                           "raw/generated/gen_bggr_rgbthumb_orient6.dng"}) {
    ScratchDir dir;
    export_both(dir, photo(file));
    EXPECT_EQ(validate(dir.file("exif.jpeg")), "OK") << file;
    // With -s3 exiftool prints bare values, one per line, and the # asks for the orientation as a
    // number. Searching for 1 as a whole line avoids matching a digit inside a model name or an
    // ISO value.
    const std::string tags =
        shell("exiftool -s3 -Make -Model -ISO -Orientation# '" + dir.file("exif.jpeg") + "'");
    EXPECT_NE(tags.find("\n1\n"), std::string::npos) << file << ": " << tags;
  }
}

TEST(ExifCopy, ATiffImageSourceCarriesItsExifToo) {
  ScratchDir dir;
  export_both(dir, photo("other/nikon_p6000_derived_exif.tif"));
  auto exif = exif_of(dir.file("exif.jpeg"));
  ASSERT_TRUE(exif);
  EXPECT_FALSE(entry_text(exif.get(), EXIF_IFD_0, EXIF_TAG_MAKE).empty());
}

// A field of a type no TIFF reader knows is left out of the copy; the rest
// of the camera's record goes through.
TEST(ExifCopy, FieldsOfAnUnknownTypeAreLeftOut) {
  ScratchDir dir;
  const ExportPair pair = export_both(dir, photo("hostile/exif_field_type_out_of_range.tif"));
  // A larger file shows that a block was written, so one bad field does not cost the whole record.
  EXPECT_GT(pair.with_exif.size(), pair.plain.size());
  EXPECT_TRUE(exif_of(dir.file("exif.jpeg")));
}

// Damaged or hostile TIFF structures give nothing or a partial block, never a crash.
TEST(ExifFromTiff, SurvivesDamagedStructures) {
  // These two append a number with its low byte first, matching the 'I', 'I' header: le32 of 8
  // gives 8, 0, 0, 0.
  auto le16 = [](std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(x & 0xFF);
    v.push_back(x >> 8);
  };
  auto le32 = [&](std::vector<uint8_t>& v, uint32_t x) {
    le16(v, x & 0xFFFF);
    le16(v, x >> 16);
  };
  // IFD 0 at 8 with Make "Cam", a strip offset, an EXIF pointer back to IFD 0
  // itself and an entry whose value would lie far past the end.
  std::vector<uint8_t> looped = {'I', 'I', 42, 0};
  le32(looped, 8);
  // Four entries follow, each of 12 bytes: tag, type, count, then the value or its offset. "Cam"
  // with its closing zero takes exactly four bytes, so it sits in the entry itself and needs no
  // offset.
  le16(looped, 4);
  le16(looped, EXIF_TAG_MAKE), le16(looped, EXIF_FORMAT_ASCII), le32(looped, 4);
  looped.insert(looped.end(), {'C', 'a', 'm', 0});
  le16(looped, EXIF_TAG_STRIP_OFFSETS), le16(looped, EXIF_FORMAT_LONG), le32(looped, 1),
      le32(looped, 99);
  // Points back to offset 8, the directory being read. A reader that followed it without a check
  // would never finish.
  le16(looped, EXIF_TAG_EXIF_IFD_POINTER), le16(looped, EXIF_FORMAT_LONG), le32(looped, 1),
      le32(looped, 8);
  le16(looped, EXIF_TAG_MODEL), le16(looped, EXIF_FORMAT_ASCII), le32(looped, 0xFFFFFFF0),
      le32(looped, 8);
  // An offset of 0 for the next directory ends the chain.
  le32(looped, 0);
  auto data = exif_from_tiff(looped, 10, 10);
  ASSERT_TRUE(data);
  EXPECT_EQ(entry_text(data.get(), EXIF_IFD_0, EXIF_TAG_MAKE), "Cam");
  EXPECT_EQ(exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_MODEL), nullptr);
  // This entry is well formed, so it is missing because of what it describes and not because of
  // damage.
  EXPECT_EQ(exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_STRIP_OFFSETS), nullptr);

  // In turn: no bytes, a header cut before the directory offset, 43 in place of 42, a directory
  // offset far past the end, a count of 65535 entries with none following, and the start of a
  // JPEG.
  const std::vector<std::vector<uint8_t>> nothing = {{},
                                                     {'I', 'I', 42, 0},
                                                     {'I', 'I', 43, 0, 8, 0, 0, 0},
                                                     {'M', 'M', 0, 42, 0xFF, 0xFF, 0xFF, 0xF0},
                                                     {'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF},
                                                     {0xFF, 0xD8, 0xFF, 0xE1, 0, 8, 'E', 'x'}};
  for (const auto& bytes : nothing) EXPECT_FALSE(exif_from_tiff(bytes, 1, 1)) << bytes.size();

  // Every prefix length class of a real raw, and every damaged raw.
  const std::vector<uint8_t> dng =
      read_whole_file(photo("raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng"));
  // The results are dropped on purpose, as returning at all is what is tested. The source must be
  // at least 4000 bytes long, since the prefixes are cut by iterator.
  for (size_t n : {8u, 20u, 200u, 700u, 1000u, 1400u, 4000u}) {
    const std::vector<uint8_t> prefix(dng.begin(), dng.begin() + static_cast<long>(n));
    exif_from_tiff(prefix, 1, 1);
  }
  // Walks the folder, so a damaged file added there is tested without a change here.
  for (const auto& entry : std::filesystem::directory_iterator(photo("raw/bad")))
    exif_block_of(entry.path().string(), 1, 1);
}

// ---- the 64 KiB limit of an APP1 segment ------------------------------------------------

// A noise JPEG padded to exactly `size` bytes, to serve as a thumbnail.
void write_thumbnail(const std::string& path, size_t size) {
  cv::Mat noise(150, 150, CV_8UC3);
  cv::randu(noise, 0, 256);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(cv::imencode(".jpg", noise, bytes, {cv::IMWRITE_JPEG_QUALITY, 100}));
  // The file may only be padded: cutting it to size would damage the picture. The zeros added
  // below come after the end of the image.
  ASSERT_LE(bytes.size(), size);
  bytes.resize(size, 0);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

size_t serialised_size(const std::string& path) {
  auto data = exif_of(path);
  unsigned char* raw = nullptr;
  unsigned int size = 0;
  if (data) exif_data_save_data(data.get(), &raw, &size);
  // libexif allocates the buffer and the caller frees it. When nothing was saved the pointer is
  // still null, which free accepts, and the size is 0.
  std::free(raw);
  return size;
}

bool exiftool_writes(const std::string& args) {
  // -overwrite_original keeps exiftool from leaving a backup copy beside the file. The output is
  // discarded, so the exit status is all the caller learns.
  return std::system(("exiftool -q -q -overwrite_original " + args + " >/dev/null 2>&1").c_str()) ==
         0;
}

TEST(ExifLimit, AnOversizedBlockDropsTheThumbnailFirst) {
  if (!have_exiftool()) GTEST_SKIP() << "exiftool missing";
  ScratchDir dir;
  const std::string source = dir.file("source.jpg");
  // libexif's copy of an APP1 grows a little; measure by how much, then make
  // a source whose own APP1 still fits but whose copy does not.
  write_photo(source, 64, 48);
  write_thumbnail(dir.file("small.jpg"), 50000);
  ASSERT_TRUE(exiftool_writes("-Make=Maker -Model=Cam '-ThumbnailImage<=" + dir.file("small.jpg") +
                              "' '" + source + "'"));
  // Everything in the copy except the thumbnail. If the copy came to 50300 bytes, the overhead
  // would be 300 and the next thumbnail 280 bytes under the limit, giving a copy 20 bytes over it.
  const size_t overhead = serialised_size(source) - 50000;
  write_thumbnail(dir.file("big.jpg"), kMaxApp1Payload + 20 - overhead);
  ASSERT_TRUE(exiftool_writes("'-ThumbnailImage<=" + dir.file("big.jpg") + "' '" + source + "'"));
  ASSERT_GT(serialised_size(source), kMaxApp1Payload) << "the fixture must overflow";
  // A thumbnail that libexif had already cut short or ignored would let the test pass without
  // exercising the limit.
  ASSERT_GT(exif_of(source)->size, 60000u) << "libexif must see the whole thumbnail";

  const ExportPair out = export_both(dir, source);
  auto exif = exif_of(dir.file("exif.jpeg"));
  ASSERT_TRUE(exif);
  // The camera tags survive while the thumbnail is gone, so dropping the thumbnail was enough to
  // make the block fit.
  EXPECT_EQ(entry_text(exif.get(), EXIF_IFD_0, EXIF_TAG_MAKE), "Maker");
  EXPECT_EQ(exif->size, 0u);
  EXPECT_LT(out.with_exif.size(), out.plain.size() + kMaxApp1Payload);
}

TEST(ExifLimit, ABlockTooLargeEvenWithoutThumbnailIsNotCopied) {
  if (!have_exiftool()) GTEST_SKIP() << "exiftool missing";
  ScratchDir dir;
  // A TIFF, because its EXIF is not held in an APP1 segment and can carry a comment larger than 64
  // KiB.
  const std::string source = dir.file("source.tif");
  write_photo(source, 64, 48);
  const std::string comment(70000, 'x');
  ASSERT_TRUE(exiftool_writes("-Make=Maker -UserComment=" + comment + " '" + source + "'"));
  EXPECT_TRUE(exif_block_of(source, 64, 48).empty());
  const ExportPair out = export_both(dir, source);
  // export_both also expects both exports to return 0, so a block that is too large costs the EXIF
  // but not the picture.
  EXPECT_EQ(out.with_exif, out.plain);
}

}  // namespace
}  // namespace brumelin::test
