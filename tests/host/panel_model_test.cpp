// Which PPDs get the Color Options panel: a small PPD per case, parsed by
// libcups, and whether the host would offer the panel for it.
#include <gtest/gtest.h>

#include <string>

#include "host/cups/panel_model.h"
#include "host/cups/ppd_header.h"
#include "host/cups/ppd_loading.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

// Decides for small generated PPDs whether the panel is offered, and asks two readers that have to
// agree. Each row's naming lines are set into a fixed PPD, which is written to a file and opened
// for isPanelPPD, then fed as text to PPDHeaderReader in pieces of several sizes. Separate cases
// cover what only the header reader meets, such as text after the first option or a file without
// the PPD heading.
struct ModelCase {
  const char* what;
  const char* lines;  // the PPD's naming lines
  bool panel;
};

void PrintTo(const ModelCase& c, std::ostream* os) {
  *os << c.what;
}

// The fixed names are all "T", so only the lines passed in can bring the panel. They are placed
// ahead of the first OpenUI, because the header reader does not look past it.
std::string smallPPD(const std::string& namingLines) {
  return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
         "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"T.PPD\"\n"
         "*Manufacturer: \"T\"\n*ShortNickName: \"T\"\n*NickName: \"T\"\n" +
         namingLines +
         "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
         "*PageSize A4/A4: \"\"\n*CloseUI: *PageSize\n";
}

class PanelModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(PanelModel, DecidesWhetherThePrinterGetsThePanel) {
  const ModelCase& c = GetParam();
  const std::string path = makeTempDir("model") + "/printer.ppd";
  writeFile(path, smallPPD(c.lines));
  std::string error;
  platform::PPDHandle ppd = host::openPPDFile(path, &error);
  // Has to stop the test: isPanelPPD answers false for a null handle, so a PPD that failed to open
  // would pass every row that expects no panel.
  ASSERT_TRUE(ppd) << error;
  EXPECT_EQ(host::isPanelPPD(ppd.get()), c.panel);
  // The printers report reads only the head, as it arrives in pieces.
  for (size_t piece : {size_t(1), size_t(7), size_t(4096)}) {
    // Kept in a variable because the views given to feed point into it.
    const std::string text = smallPPD(c.lines);
    host::PPDHeaderReader header;
    // The loop ends with the text or as soon as feed returns false. substr shortens the last piece
    // by itself, and finish is called in either case.
    for (size_t at = 0; at < text.size() && header.feed(std::string_view(text).substr(at, piece));
         at += piece) {
    }
    header.finish();
    EXPECT_EQ(header.servesPanel(), c.panel) << "in pieces of " << piece;
  }
}

TEST(PanelModelHeader, EndsAtTheFirstOptionAndNeedsAPPD) {
  struct Case {
    const char* what;
    std::string text;
    bool panel;
  };
  // The first two rows name the right model and still get no panel, one because the name comes too
  // late and one because the *PPD-Adobe line is missing. The comment and CR LF rows have no option
  // at all, so their answer has to stand at the end of the input.
  const Case kCases[] = {
      {"the model after the first option is not read", smallPPD("") + "*ModelName: \"ZR450-9\"\n",
       false},
      {"a file that is no PPD", "*ModelName: \"ZR450-9\"\n*OpenUI *A: PickOne\n", false},
      {"comments before the names",
       "*PPD-Adobe: \"4.3\"\n*% a comment\n\n*ModelName: \"ZR450-9\"\n", true},
      {"a value over two lines",
       "*PPD-Adobe: \"4.3\"\n*APDialogExtension: "
       "\"/Library/Printers/ZR/\nZR450ColorOptions.plugin\"\n",
       false},
      {"a line ending in CR LF", "*PPD-Adobe: \"4.3\"\r\n*Product: \"(ZR450-9Mono)\"\r\n", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    host::PPDHeaderReader header;
    header.feed(c.text);
    header.finish();
    EXPECT_EQ(header.servesPanel(), c.panel);
  }
}

// The model has to stand as a whole word, in upper or lower case: "ZR ZR450-9" matches, while
// "ZR450-90" and "XZR450-9" do not. A matching Product is enough when ModelName is another, and so
// is the bundle's name in APDialogExtension.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelModel,
    ::testing::Values(
        ModelCase{"model name", "*ModelName: \"ZR450-9\"\n*Product: \"(Other)\"\n", true},
        ModelCase{"mono model name", "*ModelName: \"ZR450-9Mono\"\n", true},
        ModelCase{"product only", "*ModelName: \"Other\"\n*Product: \"(ZR450-9Mono)\"\n", true},
        ModelCase{"maker before the model", "*ModelName: \"ZR ZR450-9\"\n", true},
        ModelCase{"name in other case", "*ModelName: \"zr450-9mono\"\n", true},
        ModelCase{"dialog extension names the bundle",
                  "*ModelName: \"Other\"\n*APDialogExtension: "
                  "\"/Library/Printers/ZR/PDEs/ZR450ColorOptions.plugin\"\n",
                  true},
        ModelCase{
            "another dialog extension",
            "*ModelName: \"Other\"\n*APDialogExtension: \"/Library/Printers/X/Other.plugin\"\n",
            false},
        ModelCase{"a longer model number", "*ModelName: \"ZR450-90\"\n", false},
        ModelCase{"the model inside a word", "*ModelName: \"XZR450-9\"\n*Product: \"(XZR450-9)\"\n",
                  false},
        ModelCase{"another model", "*ModelName: \"Acme Laser 2\"\n*Product: \"(Acme)\"\n", false}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(PanelModelNames, ThePPDOfNoPrinterGetsNoPanel) {
  EXPECT_FALSE(host::isPanelPPD(nullptr));
}

}  // namespace
}  // namespace ZR_NS::test
