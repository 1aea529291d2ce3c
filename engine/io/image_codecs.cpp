#include "io/image_codecs.h"

#include <dlfcn.h>

namespace brumelin {

namespace {

// The two entry points by their symbols in the library the engine was built
// against: the library's file name carries OpenCV's ABI version, so the
// declarations of the headers the engine was compiled with are theirs.
using Decode = cv::Mat (*)(const cv::_InputArray&, int);
using Encode = bool (*)(const std::string&, const cv::_InputArray&, std::vector<uchar>&,
                        const std::vector<int>&);
constexpr const char* kDecodeSymbol = "_ZN2cv8imdecodeERKNS_11_InputArrayEi";
constexpr const char* kEncodeSymbol =
    "_ZN2cv8imencodeERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_11_"
    "InputArrayERSt6vectorIhSaIhEERKSB_IiSaIiEE";

struct Codecs {
  Decode decode = nullptr;
  Encode encode = nullptr;
};

Codecs load() {
  // Never unloaded: their threads and registries live as long as the process.
  void* library = dlopen(BRUMELIN_IMAGE_CODECS_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library) return {};
  Codecs codecs;
  codecs.decode = reinterpret_cast<Decode>(dlsym(library, kDecodeSymbol));
  codecs.encode = reinterpret_cast<Encode>(dlsym(library, kEncodeSymbol));
  return codecs;
}

const Codecs& codecs() {
  static const Codecs once = load();
  return once;
}

}  // namespace

cv::Mat codec_decode(const std::vector<uint8_t>& bytes, int flags) {
  const Decode decode = codecs().decode;
  return decode ? decode(bytes, flags) : cv::Mat();
}

bool codec_encode(const std::string& extension, const cv::Mat& img, std::vector<uint8_t>& bytes,
                  const std::vector<int>& params) {
  const Encode encode = codecs().encode;
  return encode && encode(extension, img, bytes, params);
}

}  // namespace brumelin
