// The digit-pair decoder on arbitrary text: one byte per pair, and what the
// encoder made always decodes to the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "option_model/digit_pair.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ZR_NS;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string decoded = decodeDigitPairs(text);
  ZR_FUZZ_REQUIRE(decoded.size() == (size + 1) / 2);

  const std::string encoded = encodeDigitPairs(text);
  ZR_FUZZ_REQUIRE(encoded.size() == 2 * size);
  for (const char c : encoded) {
    ZR_FUZZ_REQUIRE(c >= '0' && c <= '?');
  }
  ZR_FUZZ_REQUIRE(decodeDigitPairs(encoded) == text);
  // Text made only of pair characters is itself an encoding.
  if (size % 2 == 0 && encodeDigitPairs(decoded) != text) {
    bool pairCharactersOnly = true;
    for (const char c : text) pairCharactersOnly = pairCharactersOnly && c >= '0' && c <= '?';
    ZR_FUZZ_REQUIRE(!pairCharactersOnly);
  }
  return 0;
}
