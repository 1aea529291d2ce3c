// libjpeg's errors as the engine takes them: libjpeg ends the process on an
// error unless its error_exit leaves by a longjmp, so each caller wraps the
// library's calls in a function of its own around a setjmp on `jump`, with
// nothing of its own living across it.
#pragma once

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
// clang-format on

#include <csetjmp>

namespace brumelin {

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] inline void jpeg_give_up(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

}  // namespace brumelin
