// Arbitrary bytes as a queue's PPD, answered twice: by the printers report's
// reader, fed the file in pieces as it arrives from the scheduler, and by
// the dialog, which opens the file with libcups and applies the panel rule.
// The two answers are the same, and so are the keywords they rest on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "host/cups/panel_model.h"
#include "host/cups/ppd_header.h"
#include "host/cups/ppd_loading.h"
#include "platform/os/files.h"

namespace {

using namespace ZR_NS;

// Pieces of 1 to 61 bytes, as the input's length picks, so that lines and
// names fall across pieces in every way.
constexpr size_t kPieceSizes = 61;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::useFuzzHome() + "/queue.ppd";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ZR_FUZZ_REQUIRE(platform::replaceFileContents(path, bytes));
  std::string error;
  const platform::PPDHandle ppd = host::openPPDFile(path, &error);
  const bool dialog = ppd && host::isPanelPPD(ppd.get());

  host::PPDHeaderReader reader;
  const size_t piece = size % kPieceSizes + 1;
  for (size_t at = 0; at < size && reader.feed(bytes.substr(at, piece)); at += piece) {
  }
  reader.finish();
  ZR_FUZZ_REQUIRE(reader.servesPanel() == dialog);
  if (dialog) {
    const host::PanelKeywords expected = host::ppdPanelKeywords(ppd.get());
    ZR_FUZZ_REQUIRE(reader.keywords().modelName == expected.modelName);
    ZR_FUZZ_REQUIRE(reader.keywords().product == expected.product);
    ZR_FUZZ_REQUIRE(reader.keywords().dialogExtensions == expected.dialogExtensions);
  }
  return 0;
}
