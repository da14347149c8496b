#include "platform/os/charset_conversion.h"

#include <iconv.h>

#include <cerrno>

namespace ZR_NS::platform {

namespace {

const iconv_t kInvalidIconv = reinterpret_cast<iconv_t>(-1);
constexpr size_t kChunkBytes = 256;
constexpr size_t kIconvFailed = static_cast<size_t>(-1);

// An iconv conversion descriptor, closed with the object.
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from)
      : cd_(to && from ? iconv_open(to, from) : kInvalidIconv) {}
  ~IconvHandle() {
    if (valid()) iconv_close(cd_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  bool valid() const { return cd_ != kInvalidIconv; }
  // Back to the initial shift state.
  void reset() const { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

  // One iconv call through a chunk-sized buffer, appending what it wrote to
  // out; answers what iconv answered. A null in flushes the shift state.
  size_t convertChunk(char** in, size_t* inLeft, std::string* out) const {
    char buffer[kChunkBytes];
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    const size_t r = iconv(cd_, in, inLeft, &o, &oLeft);
    out->append(buffer, static_cast<size_t>(o - buffer));
    return r;
  }

 private:
  iconv_t cd_;
};

}  // namespace

bool charsetConversionExists(const char* to, const char* from) {
  return IconvHandle(to, from).valid();
}

bool convertCharsetExactly(std::string_view text, const char* to, const char* from,
                           std::string* out) {
  const IconvHandle cd(to, from);
  if (!cd.valid() || !out) return false;
  std::string converted;
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    const size_t r = cd.convertChunk(&in, &inLeft, &converted);
    // A count above zero is of characters replaced by a lookalike.
    if (r == kIconvFailed ? errno != E2BIG : r != 0) return false;
  }
  // A charset with shift states ends in its initial one.
  if (cd.convertChunk(nullptr, nullptr, &converted) == kIconvFailed) return false;
  *out = std::move(converted);
  return true;
}

std::optional<std::string> convertCharsetReplacing(std::string_view bytes, const char* to,
                                                   const char* from, std::string_view replacement) {
  const IconvHandle cd(to, from);
  if (!cd.valid()) return std::nullopt;
  std::string out;
  cd.reset();
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    const size_t r = cd.convertChunk(&in, &inLeft, &out);
    if (r != kIconvFailed || errno == E2BIG) continue;
    // EILSEQ or EINVAL: one byte that does not decode.
    out += replacement;
    ++in;
    --inLeft;
    cd.reset();
  }
  cd.convertChunk(nullptr, nullptr, &out);
  return out;
}

}  // namespace ZR_NS::platform
