// The three image exports: what each writes (depth, channel order, quality),
// how writing fails, and the EXIF block spliced into JPEGs.
#include "io/encoder.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>

#include "core_support.h"
#include "io/exif_block.h"
#include "io/file_access.h"

namespace brumelin::test {
namespace {

// Puts small synthetic 16-bit RGBA images into a context, exports them through the C interface
// into a scratch folder, and reads the files back to compare samples, bytes or file mode. The
// first tests cover successful exports; the later ones make writes fail, first through unusable
// paths and then through a lowered file size limit, and look at the return code, last_error and
// what is left in the folder. The size limit, its signal handler and the umask belong to the whole
// process, so they are put back after use.
std::vector<uint8_t> bytes_of(const std::string& path) { return read_whole_file(path); }

// A context whose developed image is exactly `source` (neutral settings).
ContextPtr context_with(const cv::Mat& source) {
  auto ctx = make_context();
  put_source(ctx.get(), source);
  brumelin_set_temperature(ctx.get(), 6500);
  return ctx;
}

cv::Mat three_colours() {
  cv::Mat img(2, 3, CV_16UC4);
  // Samples are in red, green, blue, alpha order. 385/257 = 1.498 and 386/257 = 1.502 lie on
  // either side of a rounding boundary, so they must become 1 and 2 in eight bits, while 257 * 9
  // gives exactly 9. The second pixel has alpha 0 yet its colour is expected back intact, so an
  // export that multiplied by alpha would fail.
  const cv::Vec4w px[] = {{65535, 0, 0, 65535}, {1, 30000, 65535, 0}, {385, 386, 257 * 9, 65535}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) img.at<cv::Vec4w>(y, x) = px[x];
  return img;
}

TEST(Export, PngAndTiffKeepSixteenBitsInBlueGreenRedOrder) {
  ScratchDir dir;
  auto ctx = context_with(three_colours());
  ASSERT_EQ(brumelin_export_png(ctx.get(), dir.file("deep.png").c_str(), 16, 0), 0);
  ASSERT_EQ(brumelin_export_tiff(ctx.get(), dir.file("deep.tiff").c_str(), 2, 1), 0);
  for (const char* name : {"deep.png", "deep.tiff"}) {
    // Without IMREAD_UNCHANGED, imread would reduce the samples to eight bits and hide a lost
    // depth. It returns blue first, so pure red reads back as (0, 0, 65535).
    const cv::Mat back = cv::imread(dir.file(name), cv::IMREAD_UNCHANGED);
    ASSERT_EQ(back.type(), CV_16UC3) << name;
    EXPECT_EQ(back.at<cv::Vec3w>(1, 0), cv::Vec3w(0, 0, 65535)) << name;
    EXPECT_EQ(back.at<cv::Vec3w>(1, 1), cv::Vec3w(65535, 30000, 1)) << name;
    EXPECT_EQ(back.at<cv::Vec3w>(1, 2), cv::Vec3w(257 * 9, 386, 385)) << name;
  }
}

TEST(Export, EightBitPngAndJpegRoundTheSamples) {
  ScratchDir dir;
  auto ctx = context_with(three_colours());
  // Depths other than 16 fall back to eight bits instead of failing, which is why 0, 15 and 32 are
  // expected to give the same file type and samples as 8.
  for (int depth : {8, 0, 15, 32}) {
    const std::string path = dir.file("flat" + std::to_string(depth) + ".png");
    ASSERT_EQ(brumelin_export_png(ctx.get(), path.c_str(), depth, 1), 0);
    const cv::Mat back = cv::imread(path, cv::IMREAD_UNCHANGED);
    ASSERT_EQ(back.type(), CV_8UC3) << depth;
    EXPECT_EQ(back.at<cv::Vec3b>(0, 1), cv::Vec3b(255, 117, 0)) << depth;  // 30000/257 = 116.7
    EXPECT_EQ(back.at<cv::Vec3b>(0, 2), cv::Vec3b(9, 2, 1)) << depth;
  }
  // A flat colour survives JPEG compression closely enough to see the order.
  auto flat = context_with(uniform16(16, 16, cv::Scalar(65535, 32896, 0, 65535)));
  // 32896 is 128 * 257, so green should come back near 128. Red at full and blue at zero make a
  // swapped channel order obvious despite the tolerance of 3.
  ASSERT_EQ(brumelin_export_jpeg(flat.get(), dir.file("flat.jpeg").c_str(), 100, 1, 0), 0);
  const cv::Mat back = cv::imread(dir.file("flat.jpeg"), cv::IMREAD_UNCHANGED);
  ASSERT_EQ(back.type(), CV_8UC3);
  const cv::Vec3b bgr = back.at<cv::Vec3b>(8, 8);
  EXPECT_LE(bgr[0], 3);
  EXPECT_NEAR(bgr[1], 128, 3);
  EXPECT_GE(bgr[2], 252);
}

TEST(Export, JpegQualityIsLimitedToOneToHundred) {
  ScratchDir dir;
  auto ctx = context_with(checkerboard16(64, 48));
  auto jpeg = [&](int quality) {
    const std::string path = dir.file("q" + std::to_string(quality) + ".jpeg");
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns the
    // bytes. The file is named after the requested quality, so a limited value does not overwrite
    // the file it is compared with.
    EXPECT_EQ(brumelin_export_jpeg(ctx.get(), path.c_str(), quality, 1, 0), 0);
    return bytes_of(path);
  };
  EXPECT_EQ(jpeg(0), jpeg(1));
  EXPECT_EQ(jpeg(-40), jpeg(1));
  EXPECT_EQ(jpeg(250), jpeg(100));
  EXPECT_NE(jpeg(50), jpeg(100));
  EXPECT_LT(jpeg(1).size(), jpeg(100).size());
}

TEST(Export, TheExtensionPicksTheEncoder) {
  ScratchDir dir;
  auto ctx = context_with(three_colours());
  ASSERT_EQ(brumelin_export_jpeg(ctx.get(), dir.file("actually.png").c_str(), 90, 1, 1), 0);
  const auto bytes = bytes_of(dir.file("actually.png"));
  ASSERT_GE(bytes.size(), 4u);
  // A PNG signature has 'P' as its second byte, where a JPEG has 0xD8. The samples are still eight
  // bits deep, so only the container follows the extension.
  EXPECT_EQ(bytes[1], 'P');
  EXPECT_EQ(cv::imread(dir.file("actually.png"), cv::IMREAD_UNCHANGED).type(), CV_8UC3);
}

TEST(Export, WriteFailuresAreReportedPerFormat) {
  auto ctx = context_with(three_colours());
  // The message must follow the function called and not the path: the PNG export given a .jpeg
  // path in a missing folder still reports a PNG failure.
  const std::pair<const char*, std::function<int32_t(const char*)>> exports[] = {
      {"JPEG write failed",
       [&](const char* p) { return brumelin_export_jpeg(ctx.get(), p, 90, 1, 1); }},
      {"PNG write failed", [&](const char* p) { return brumelin_export_png(ctx.get(), p, 16, 1); }},
      {"TIFF write failed",
       [&](const char* p) { return brumelin_export_tiff(ctx.get(), p, 0, 1); }},
  };
  for (const auto& [message, call] : exports)
    for (const char* path : {"/nonexistent-folder/out.jpeg", "/nonexistent-folder/out.png",
                             "/tmp/no-extension", "/tmp/unknown.xyz"}) {
      // Cleared each time, so that a message left by the previous call cannot satisfy the check
      // below.
      ctx->last_error.clear();
      EXPECT_EQ(call(path), -1) << message << " " << path;
      EXPECT_EQ(ctx->last_error, message) << path;
    }
}

// Files grow to at most `limit` bytes while it lives: a write past it fails
// with EFBIG (its signal ignored), as on a full disk, even for root.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, since by default SIGXFSZ ends the process. Only
  // the soft limit is lowered; the hard one stays, so the destructor can raise the soft limit
  // again without privileges.
  explicit FileSizeLimit(rlim_t limit) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &before_);
    rlimit lowered = before_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    // Reverse order of the constructor: the limit goes back up while the signal is still ignored.
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*handler_)(int);
};

std::vector<std::string> names_in_folder_of(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    names.push_back(entry.path().filename().string());
  return names;
}

// Noise hardly compresses, so every format needs far more than the 1000 bytes the failing cases
// allow. Alpha is then forced to opaque.
cv::Mat noise16(int width, int height) {
  cv::Mat img(height, width, CV_16UC4);
  cv::randu(img, 0, 65535);
  img.forEach<cv::Vec4w>([](cv::Vec4w& px, const int*) { px[3] = 65535; });
  return img;
}

// An export that cannot be written whole (here: a file size limit, as a full
// disk) leaves an earlier file of its name exactly as it was, and nothing
// beside it; one that can replaces it, with a new file's mode.
TEST(Export, AFailedWriteLeavesTheEarlierFileAndASuccessfulOneReplacesIt) {
  ScratchDir dir;
  auto ctx = context_with(noise16(192, 128));
  ctx->file_path = photo("jpeg/sony_dsc-hx5v_gps.jpg");  // the EXIF to copy
  // Set by hand for the subject export, with rows and columns matching the 192 x 128 image.
  ctx->mask = cv::Mat(128, 192, CV_8UC1, cv::Scalar(255));
  ctx->mask_valid = true;
  ASSERT_EQ(brumelin_export_jpeg(ctx.get(), dir.file("plain.jpeg").c_str(), 90, 1, 0), 0);
  // The size without EXIF sets the limit of the second case: 16 bytes more lets the picture alone
  // fit, but not the picture with its EXIF. The file is then removed because the folder listings
  // below expect a single name.
  const rlim_t plain_jpeg = bytes_of(dir.file("plain.jpeg")).size();
  std::filesystem::remove(dir.file("plain.jpeg"));
  struct Case {
    const char* name;
    const char* file;
    rlim_t limit;
    int32_t failed;
    const char* message;
    std::function<int32_t(const char*)> call;
  };
  const Case cases[] = {
      {"jpeg", "out.jpeg", 1000, -1, "JPEG write failed",
       [&](const char* p) { return brumelin_export_jpeg(ctx.get(), p, 90, 1, 0); }},
      // Once written whole before the EXIF went in: the second write broke it.
      {"jpeg whose EXIF does not fit", "exif.jpeg", plain_jpeg + 16, -1, "JPEG write failed",
       [&](const char* p) { return brumelin_export_jpeg(ctx.get(), p, 90, 1, 1); }},
      {"png", "out.png", 1000, -1, "PNG write failed",
       [&](const char* p) { return brumelin_export_png(ctx.get(), p, 16, 0); }},
      {"tiff", "out.tiff", 1000, -1, "TIFF write failed",
       [&](const char* p) { return brumelin_export_tiff(ctx.get(), p, 0, 0); }},
      {"subject png", "subject.png", 1000, -2, "failed to write PNG",
       [&](const char* p) { return brumelin_export_subject_png(ctx.get(), p); }},
  };
  // With this mask a file created with mode 0666 ends up as 0640, the mode checked below. A
  // temporary file created as 0600 and renamed into place unchanged would be caught.
  const mode_t umask_before = umask(027);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.file);
    const std::vector<uint8_t> earlier(2000, 'e');
    {
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(earlier.data()),
                 static_cast<std::streamsize>(earlier.size()));
    }
    {
      // The limit lasts for this block only, so the checks and the second, successful export run
      // without it.
      const FileSizeLimit limit(c.limit);
      EXPECT_EQ(c.call(path.c_str()), c.failed);
    }
    EXPECT_EQ(ctx->last_error, c.message);
    EXPECT_TRUE(bytes_of(path) == earlier) << "the earlier file was changed";
    // Any temporary file left behind would show up as a second name.
    EXPECT_EQ(names_in_folder_of(path), std::vector<std::string>{c.file});

    ASSERT_EQ(c.call(path.c_str()), 0);
    EXPECT_FALSE(cv::imread(path, cv::IMREAD_UNCHANGED).empty());
    EXPECT_EQ(names_in_folder_of(path), std::vector<std::string>{c.file});
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Leaves the folder empty for the next case, whose listing must hold only its own file.
    std::filesystem::remove(path);
  }
  umask(umask_before);
}

}  // namespace
}  // namespace brumelin::test
