// Arbitrary PPD text through libcups into the option model's choice entries
// and pop-up menus. Every option the library parsed gives one entry and one
// menu item per choice (none for an option with an empty keyword), the texts are well-formed UTF-8
// (nothing above U+10FFFF, no surrogates, no overlong forms), and asking whether a choice conflicts
// leaves the PPD's marks as they were.
#include <cups/ppd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "option_model/pde_common.h"
#include "option_model/ppd_open.h"
#include "platform/os/files.h"
#include "platform/os/utf8_text.h"
#include "platform/ui/widgets.h"

namespace {

using namespace ZR_NS;

// The marked choice of every option, by address.
std::vector<const ppd_choice_t*> marks(ppd_file_t* ppd, const std::vector<ppd_option_t*>& options) {
  std::vector<const ppd_choice_t*> marked;
  for (ppd_option_t* option : options) marked.push_back(ppdFindMarkedChoice(ppd, option->keyword));
  return marked;
}

void checkOption(ppd_file_t* ppd, ppd_option_t* option) {
  ChoiceArray* array = nullptr;
  ZR_FUZZ_REQUIRE(PDECommon::commonGetPPDArrayForUIOption(ppd, option->keyword, &array) ==
                  kStatusOK);
  const std::unique_ptr<ChoiceArray> owned(array);
  // Of two options with one keyword the library finds the first.
  const ppd_option_t* found = ppdFindOption(ppd, option->keyword);
  ZR_FUZZ_REQUIRE(found);
  // An empty keyword (a damaged PPD's) names no option: no entries, no items.
  const auto choices = *option->keyword ? static_cast<size_t>(std::max(found->num_choices, 0)) : 0;
  ZR_FUZZ_REQUIRE(array && array->size() == choices);
  for (const ChoiceEntry& entry : *array) {
    for (const std::string& field : entry) {
      ZR_FUZZ_REQUIRE(platform::isValidUtf8(field));
    }
    ZR_FUZZ_REQUIRE(entry[kChoiceConflict] == kConflictTrue ||
                    entry[kChoiceConflict] == kConflictFalse);
  }

  auto popUp = platform::PopUpButton::create();
  PDEControlItem record{popUp.get(), kKindPopUp, option->keyword, nullptr,
                        nullptr,     "",         kFlagNone,       nullptr};
  PDECommon::commonReBuildMenuFromPPD(ppd, &record);
  ZR_FUZZ_REQUIRE(static_cast<size_t>(popUp->numberOfItems()) == choices);
  for (int32_t i = 0; i < popUp->numberOfItems(); ++i) {
    ZR_FUZZ_REQUIRE(platform::isValidUtf8(popUp->itemTitleAtIndex(i)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  platform::ensureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::useFuzzHome() + "/fuzz.ppd";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ZR_FUZZ_REQUIRE(platform::replaceFileContents(path, bytes));
  const platform::PPDHandle ppd = openPPDFile(path);
  if (!ppd) return 0;
  ppdMarkDefaults(ppd.get());

  std::vector<ppd_option_t*> options;
  for (ppd_option_t* option = ppdFirstOption(ppd.get()); option;
       option = ppdNextOption(ppd.get())) {
    options.push_back(option);
  }
  const std::vector<const ppd_choice_t*> before = marks(ppd.get(), options);
  for (ppd_option_t* option : options) checkOption(ppd.get(), option);
  ZR_FUZZ_REQUIRE(marks(ppd.get(), options) == before);
  return 0;
}
