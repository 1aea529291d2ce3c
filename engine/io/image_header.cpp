/*
 * Recognises an image held in memory by its leading bytes and finds the pixel size its header
 * declares without decoding any pixels, so that an oversized picture can be refused before it is
 * decoded. The format decides which reader runs: libjpeg, libpng, libwebp or libtiff for theirs,
 * and a few fields read by hand for a bitmap. A failure in a reader becomes an empty optional, and
 * sizes that are not positive are dropped before a caller sees them. The refusal text is worked
 * out from that size alone, so decoders ask for the size first and then for the refusal.
 */
#include "io/image_header.h"

#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>

#include "io/jpeg_errors.h"

namespace brumelin {
namespace {

// Comparing n with what is left after `at`, rather than adding the two, keeps the test from
// wrapping; short input is simply no match. The length is passed in because some signatures
// contain a NUL.
bool starts_with(const std::vector<uint8_t>& bytes, size_t at, const char* text, size_t n) {
  return at <= bytes.size() && n <= bytes.size() - at &&
         std::memcmp(bytes.data() + at, text, n) == 0;
}

// Every reader below answers "no size" by returning false from a function of
// its own around the library's longjmp, so that nothing of the caller's lives
// across it.

// Warnings (stray bytes between markers and the like) are the decoder's to
// print when it decodes; the header alone stays quiet.
void jpeg_say_nothing(j_common_ptr) {}

// The jump buffer is valid only while this function runs, so each libjpeg call that may fail is
// made here, after setjmp.
bool read_jpeg_header(jpeg_decompress_struct& info, JpegErrors& errors,
                      const std::vector<uint8_t>& bytes, DeclaredSize& size) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  // TRUE makes a stream that holds only tables an error, since it has no picture to measure.
  jpeg_read_header(&info, TRUE);
  size = {info.image_width, info.image_height};
  return true;
}

std::optional<DeclaredSize> jpeg_size(const std::vector<uint8_t>& bytes) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  // The error manager has to be in place before jpeg_create_decompress, which may already report
  // through it.
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpeg_give_up;
  errors.manager.output_message = jpeg_say_nothing;
  DeclaredSize size;
  const bool read = read_jpeg_header(info, errors, bytes, size);
  // Runs after success and failure alike; the zeroed struct makes it harmless even when creation
  // itself failed.
  jpeg_destroy_decompress(&info);
  if (!read) return std::nullopt;
  return size;
}

// Reading position for libpng; `at` never passes the end of the bytes, which keeps the subtraction
// in png_read_from from wrapping.
struct PngSource {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
};

void png_read_from(png_structp png, png_bytep out, size_t n) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > source->bytes.size() - source->at) png_error(png, "cut short");
  // libpng expects exactly n bytes or an error, so there is no short read here.
  std::memcpy(out, source->bytes.data() + source->at, n);
  source->at += n;
}

// libpng requires that an error handler does not return; this one lands at the setjmp in
// read_png_header.
[[noreturn]] void png_give_up(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_say_nothing(png_structp, png_const_charp) {}

bool read_png_header(png_structp png, png_infop info, PngSource& source, DeclaredSize& size) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, png_read_from);
  png_read_info(png, info);
  size = {png_get_image_width(png, info), png_get_image_height(png, info)};
  return true;
}

std::optional<DeclaredSize> png_size(const std::vector<uint8_t>& bytes) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_give_up, png_say_nothing);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  PngSource source{bytes};
  DeclaredSize size;
  // A null info skips the read, and the destroy call below still frees the read struct.
  const bool read = info && read_png_header(png, info, source, size);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!read) return std::nullopt;
  return size;
}

// The whole stream, as the decoder checks it: an extended header whose
// canvas is not the size of the picture inside is no picture.
std::optional<DeclaredSize> webp_size(const std::vector<uint8_t>& bytes) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) return std::nullopt;
  return DeclaredSize{features.width, features.height};
}

// libtiff reads the first directory, the picture the decoder makes, through
// these over the bytes in memory.
struct TiffSource {
  const std::vector<uint8_t>& bytes;
  toff_t at = 0;
};

tmsize_t tiff_read(thandle_t handle, void* out, tmsize_t n) {
  auto* source = static_cast<TiffSource*>(handle);
  // A seek may have gone past the end; taking the smaller value leaves 0 bytes instead of a
  // wrapped count.
  const toff_t left = source->bytes.size() - std::min<toff_t>(source->at, source->bytes.size());
  const auto count = static_cast<size_t>(std::min<toff_t>(left, static_cast<toff_t>(n)));
  if (count > 0) std::memcpy(out, source->bytes.data() + source->at, count);
  source->at += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t tiff_write(thandle_t, void*, tmsize_t) { return 0; }

toff_t tiff_seek(thandle_t handle, toff_t offset, int whence) {
  auto* source = static_cast<TiffSource*>(handle);
  const toff_t base = whence == SEEK_CUR   ? source->at
                      : whence == SEEK_END ? source->bytes.size()
                                           : 0;
  // Offsets are unsigned, so a sum that would wrap is refused. A position beyond the end is
  // accepted, and reads there return 0.
  if (offset > std::numeric_limits<toff_t>::max() - base) return static_cast<toff_t>(-1);
  source->at = base + offset;
  return source->at;
}

int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t handle) { return static_cast<TiffSource*>(handle)->bytes.size(); }
// Zero tells libtiff that the bytes cannot be mapped, so it uses the read and seek callbacks.
int tiff_map(thandle_t, void**, toff_t*) { return 0; }
void tiff_unmap(thandle_t, void*, toff_t) {}
// A nonzero return also stops libtiff from passing the message on to its global handler.
int tiff_say_nothing(TIFF*, void*, const char*, const char*, va_list) { return 1; }

std::optional<DeclaredSize> tiff_size(const std::vector<uint8_t>& bytes) {
  TiffSource source{bytes};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return std::nullopt;
  TIFFOpenOptionsSetErrorHandlerExtR(options, tiff_say_nothing, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, tiff_say_nothing, nullptr);
  // Of the two functions named tiff_size, the parameter type picks the callback taking a handle.
  TIFF* tiff = TIFFClientOpenExt("", "r", &source, tiff_read, tiff_write, tiff_seek, tiff_close,
                                 tiff_size, tiff_map, tiff_unmap, options);
  TIFFOpenOptionsFree(options);
  if (!tiff) return std::nullopt;
  uint32_t width = 0, height = 0;
  const bool known = TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 1 &&
                     TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 1;
  TIFFClose(tiff);
  if (!known) return std::nullopt;
  return DeclaredSize{width, height};
}

// Little-endian, highest byte first into v: bytes 0x10 0x02 give 0x02, then 0x0210 = 528. The
// caller checks the bounds.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + i];
  return v;
}

// The image decoder reads bitmaps itself: a header of at least 36 bytes
// holds signed 32-bit sizes (the height negative for rows stored top-down),
// the 12-byte one of OS/2 16-bit sizes; it decodes no other.
std::optional<DeclaredSize> bmp_size(const std::vector<uint8_t>& bytes) {
  // The furthest field read below is the height at 22, four bytes long, ending at 26.
  if (bytes.size() < 26) return std::nullopt;
  const uint32_t header = le(bytes, 14, 4);
  int64_t width = 0, height = 0;
  if (header >= 36 && header <= INT32_MAX) {
    width = static_cast<int32_t>(le(bytes, 18, 4));
    height = static_cast<int32_t>(le(bytes, 22, 4));
  } else if (header == 12) {
    width = le(bytes, 18, 2);
    height = le(bytes, 20, 2);
  }
  // Any other header length leaves both sizes zero and ends here. INT32_MIN goes too, as its
  // magnitude does not fit a signed 32-bit size; a height of -480 comes out as 480.
  if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
  return DeclaredSize{width, height < 0 ? -height : height};
}

std::optional<DeclaredSize> header_size(ImageFormat format, const std::vector<uint8_t>& bytes) {
  switch (format) {
    case ImageFormat::jpeg:
      return jpeg_size(bytes);
    case ImageFormat::png:
      return png_size(bytes);
    case ImageFormat::webp:
      return webp_size(bytes);
    case ImageFormat::tiff:
      return tiff_size(bytes);
    case ImageFormat::bmp:
      return bmp_size(bytes);
    case ImageFormat::unknown:
      break;
  }
  return std::nullopt;
}

}  // namespace

ImageFormat image_format(const std::vector<uint8_t>& bytes) {
  if (starts_with(bytes, 0, "\xFF\xD8\xFF", 3)) return ImageFormat::jpeg;
  if (starts_with(bytes, 0, "\x89PNG\r\n\x1a\n", 8)) return ImageFormat::png;
  if (starts_with(bytes, 0, "RIFF", 4) && starts_with(bytes, 8, "WEBP", 4))
    return ImageFormat::webp;
  // Four bytes are compared: in the "II" literals the fourth is the terminating NUL, while the
  // "MM" ones spell theirs out.
  for (const char* tiff : {"II\x2a", "MM\0\x2a", "II\x2b", "MM\0\x2b"})
    if (starts_with(bytes, 0, tiff, 4)) return ImageFormat::tiff;  // classic and big
  if (starts_with(bytes, 0, "BM", 2)) return ImageFormat::bmp;
  return ImageFormat::unknown;
}

std::optional<DeclaredSize> declared_size(const std::vector<uint8_t>& bytes) {
  std::optional<DeclaredSize> size = header_size(image_format(bytes), bytes);
  if (size && (size->width <= 0 || size->height <= 0)) return std::nullopt;
  return size;
}

std::string size_refusal(const DeclaredSize& size) {
  // A picture of exactly the limit still passes; an empty string means no refusal.
  if (size.width * size.height <= kMaxOrdinaryPixels) return {};
  return "image too large: its header declares " + std::to_string(size.width) + " x " +
         std::to_string(size.height) + " pixels, over " +
         std::to_string(kMaxOrdinaryPixels / 1'000'000) + " megapixels";
}

// Bytes without a readable size also give an empty string, so an empty answer does not mean that
// they can be decoded.
std::string size_refusal(const std::vector<uint8_t>& bytes) {
  const std::optional<DeclaredSize> size = declared_size(bytes);
  return size ? size_refusal(*size) : std::string();
}

}  // namespace brumelin
