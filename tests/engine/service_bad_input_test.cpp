// Damaged, truncated, empty and mislabelled files through the thumbnail,
// hash and EXIF exports: documented codes, never a crash or a leak (the
// sanitizer build runs these too).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <opencv2/core.hpp>

#include "brumelin.h"
#include "service_files.h"

using service_files::photo;
using service_files::read_bytes;
using service_files::ScratchDir;
using service_files::write_bytes;

namespace {

const std::string kJpeg = "jpeg/sony_dsc-hx5v_gps.jpg";
const std::string kArw = "raw/generated/gen_livingroom_sony_synthetic.arw";  // synthetic ARW

std::vector<uint8_t> head_of(const std::string& sample, size_t n) {
  std::vector<uint8_t> bytes = read_bytes(photo(sample));
  // The smaller of the two lengths is used, so a sample shorter than `n` comes back whole instead
  // of being padded with zeros.
  bytes.resize(std::min(n, bytes.size()));
  return bytes;
}

std::vector<uint8_t> noise(size_t n) {
  std::vector<uint8_t> bytes(n);
  // A fixed seed makes the same noise on each run. The upper bound is exclusive, so the bytes
  // range from 0 to 255.
  cv::RNG(42).fill(bytes, cv::RNG::UNIFORM, 0, 256);
  return bytes;
}

// One row of the table: how to get the file, and the codes expected from the thumbnail and hash
// exports. The file is made only when its test runs, inside that test's own scratch folder.
struct BadFile {
  const char* name;
  // Makes the file (or names a sample photo) and returns its path.
  std::function<std::string(const ScratchDir&)> make;
  int32_t thumbnail_rc;
  int32_t hash_rc;
};

std::function<std::string(const ScratchDir&)> scratch(const char* name,
                                                      std::vector<uint8_t> bytes) {
  // Captures the bytes by value because the returned function runs long after this call has ended.
  return [name, bytes](const ScratchDir& dir) {
    write_bytes(dir.file(name), bytes);
    return dir.file(name);
  };
}

std::function<std::string(const ScratchDir&)> sample(const char* relative) {
  return [relative](const ScratchDir&) { return photo(relative); };
}

// The assertion returns from this function only. The caller still hands the path on, and the test
// then runs against a missing file as well as reporting the failure.
void fifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }
// A link to the device does the job, as creating a device node needs special rights. Removing the
// scratch folder deletes the link and not its target.
void device(const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }

// Shared by the FIFO and device rows: `make` creates the special file under the given name, whose
// extension makes it look like a photo.
std::function<std::string(const ScratchDir&)> special(const char* name,
                                                      void (*make)(const std::string&)) {
  return [name, make](const ScratchDir& dir) {
    make(dir.file(name));
    return dir.file(name);
  };
}

}  // namespace

class BadInput : public ::testing::TestWithParam<BadFile> {};

// Takes one file through the thumbnail, the hash and then a load with EXIF, and checks the outputs
// as well as the codes.
TEST_P(BadInput, GivesTheDocumentedCodes) {
  ScratchDir dir;
  const std::string path = GetParam().make(dir);

  uint8_t* block = nullptr;
  // Starts at a value no call should leave behind, so a failing export is caught if it does not
  // set the size to 0.
  int32_t size = -7;
  EXPECT_EQ(brumelin_extract_thumbnail(path.c_str(), &block, &size), GetParam().thumbnail_rc);
  // Block and size must agree with the code: both are set on success, and on failure the block is
  // null and the size 0.
  EXPECT_EQ(block == nullptr, GetParam().thumbnail_rc != 0);
  EXPECT_EQ(size == 0, GetParam().thumbnail_rc != 0);
  // Called after failures too, when the block is null, so freeing nothing has to be allowed.
  brumelin_free_thumb(block);

  // Starts non-zero to show that a failed hash clears the output instead of leaving the old value.
  uint64_t hash = 99;
  EXPECT_EQ(brumelin_phash(path.c_str(), &hash), GetParam().hash_rc);
  if (GetParam().hash_rc != 0) {
    EXPECT_EQ(hash, 0u);
  }

  // EXIF follows the load: a failed load leaves nothing to read from.
  EngineContext* ctx = brumelin_create_context();
  BrumelinExif record;
  // The table has no code for the load, so either outcome is accepted. What is checked is that
  // EXIF agrees with it: a record after a successful load, -1 and a message after a failed one.
  if (brumelin_load_arw(ctx, path.c_str(), 4) == 0) {
    EXPECT_EQ(brumelin_get_exif(ctx, &record), 0);
  } else {
    EXPECT_EQ(brumelin_get_exif(ctx, &record), -1);
    EXPECT_STREQ(brumelin_last_error(ctx), "no file loaded");
  }
  brumelin_destroy_context(ctx);
}

// Code -2 is expected for two raw files that have no preview to give: the ARW cut before its
// preview and the CRW without one. The other failures expect -1. A file cut after its preview, or
// within a JPEG's pixels, still succeeds with 0. The cut samples are read while this table is
// built, before the tests run. Each name becomes part of a test name, so it must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInput,
    ::testing::Values(
        BadFile{"ZeroByteJpeg", scratch("zero.jpg", {}), -1, -1},
        BadFile{"ZeroByteArw", scratch("zero.arw", {}), -1, -1},
        BadFile{"ZeroByteNef", sample("raw/bad/empty_zero_bytes.nef"), -1, -1},
        BadFile{"NoisePng", scratch("noise.png", noise(4096)), -1, -1},
        BadFile{"NoiseArw", scratch("noise.arw", noise(4096)), -1, -1},
        BadFile{"JpegCutInItsHeader", scratch("head.jpg", head_of(kJpeg, 300)), -1, -1},
        // The image decoder shows what arrived of a cut JPEG.
        BadFile{"JpegCutInItsPixels", scratch("half.jpg", head_of(kJpeg, 116000)), 0, 0},
        BadFile{"ArwCutBeforeItsPreview", scratch("head.arw", head_of(kArw, 4096)), -2, -2},
        BadFile{"ArwCutAfterItsPreview", scratch("half.arw", head_of(kArw, 1024000)), 0, 0},
        BadFile{"DngCutInItsRawData", sample("raw/bad/gen_truncated_1MB.dng"), 0, 0},
        BadFile{"ArwWithSubIfdPastTheEnd",
                sample("raw/bad/gen_sony_synthetic_bad_subifd_offset.arw"), -1, -1},
        BadFile{"JpegNamedArw", sample("raw/bad/jpeg_content_named.arw"), -1, -1},
        BadFile{"RejectedCr2", sample("raw/bad/exiftool_canon_350d_stripped.cr2"), -1, -1},
        BadFile{"CrwWithoutPreview", sample("raw/bad/exiftool_canon_300d_stripped.crw"), -2, -2},
        BadFile{"FuzzerRw2", sample("raw/bad/exiv2_fuzz_poc_issue839.rw2"), -1, -1},
        BadFile{"UnsupportedX3f", sample("raw/bad/exiftool_sigma_dp2_stripped.x3f"), -1, -1},
        BadFile{"MissingWebp", [](const ScratchDir& d) { return d.file("missing.webp"); }, -1, -1},
        BadFile{"MissingUnknownExtension",
                [](const ScratchDir& d) { return d.file("missing.xyz"); }, -1, -1},
        BadFile{"DirectoryNamedJpeg",
                [](const ScratchDir& d) {
                  // A folder with a photo's extension: the path exists, but there is no file
                  // content to read.
                  std::filesystem::create_directory(d.file("folder.jpg"));
                  return d.file("folder.jpg");
                },
                -1, -1},
        // Opening a FIFO waits for a writer, and reading a device never ends.
        BadFile{"FifoNamedJpeg", special("pipe.jpg", fifo), -1, -1},
        BadFile{"FifoNamedArw", special("pipe.arw", fifo), -1, -1},
        BadFile{"DeviceNamedJpeg", special("zero.jpg", device), -1, -1},
        BadFile{"DeviceNamedArw", special("zero.arw", device), -1, -1},
        BadFile{"JpegClaimingGigapixels", sample("hostile/jpeg_claims_30000x30000.jpg"), -1, -1},
        BadFile{"DirectoryNamedArw",
                [](const ScratchDir& d) {
                  // The same with a raw extension, so that both the image and the raw names are
                  // tried on a folder.
                  std::filesystem::create_directory(d.file("folder.arw"));
                  return d.file("folder.arw");
                },
                -1, -1}),
    [](const auto& row) { return std::string(row.param.name); });
