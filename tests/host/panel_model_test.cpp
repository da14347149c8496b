// Which PPDs get the Color Options panel: a small PPD per case, parsed by
// libcups, and whether the host would offer the panel for it.
#include <gtest/gtest.h>

#include <algorithm>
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

// The dialog's own answer: the PPD opened as the dialog opens it, then the
// panel rule.
bool dialogServesPanel(const std::string& text) {
  const std::string path = makeTempDir("dialog-ppd") + "/printer.ppd";
  writeFile(path, text);
  std::string error;
  platform::PPDHandle ppd = host::openPPDFile(path, &error);
  return ppd && host::isPanelPPD(ppd.get());
}

// The head reader's answer for the file in pieces of every size that tell.
void expectReaderAnswers(const std::string& text, bool panel) {
  for (size_t piece : {size_t(1), size_t(7), size_t(4096)}) {
    host::PPDHeaderReader header;
    for (size_t at = 0; at < text.size() && header.feed(std::string_view(text).substr(at, piece));
         at += piece) {
    }
    header.finish();
    EXPECT_EQ(header.servesPanel(), panel) << "in pieces of " << piece;
  }
}

class PanelModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(PanelModel, DecidesWhetherThePrinterGetsThePanel) {
  const ModelCase& c = GetParam();
  const std::string path = makeTempDir("model") + "/printer.ppd";
  writeFile(path, smallPPD(c.lines));
  std::string error;
  platform::PPDHandle ppd = host::openPPDFile(path, &error);
  ASSERT_TRUE(ppd) << error;
  EXPECT_EQ(host::isPanelPPD(ppd.get()), c.panel);
  // The printers report reads the file as it arrives in pieces.
  expectReaderAnswers(smallPPD(c.lines), c.panel);
}

// The printers report once said "panel": false where the dialog serves the
// panel, and the reverse: the head reader stopped at the first option, kept
// the first *Product (libcups the last), never left line 1 of a file with
// CR-only line ends, and said yes for files libcups refuses.
TEST(PanelModelHeader, AnswersAsTheDialogDoes) {
  struct Case {
    const char* what;
    std::string text;
    bool panel;
  };
  const std::string head = "*PPD-Adobe: \"4.3\"\n";
  std::string crOnly = smallPPD("*Product: \"(ZR450-9)\"\n");
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  const Case kCases[] = {
      {"the model after the first option", smallPPD("") + "*ModelName: \"ZR450-9\"\n", true},
      {"our bundle named at the end",
       smallPPD("") + "*APDialogExtension: \"/Library/Printers/ZR/ZR450ColorOptions.plugin\"\n",
       true},
      {"the last of two products names the model",
       smallPPD("*Product: \"(Other)\"\n*Product: \"(ZR450-9)\"\n"), true},
      {"the first of two products names the model",
       smallPPD("*Product: \"(ZR450-9)\"\n*Product: \"(Other)\"\n"), false},
      {"CR-only line ends", crOnly, true},
      {"CR LF line ends", head + "*Product: \"(ZR450-9Mono)\"\r\n", true},
      {"a version 3 PPD", "*PPD-Adobe: \"3.0\"\n*ModelName: \"ZR450-9\"\n", false},
      {"a comment before the first line",
       "*% made by hand\n" + smallPPD("*ModelName: \"ZR450-9\"\n"), false},
      {"a blank line before the first line", "\n" + smallPPD("*ModelName: \"ZR450-9\"\n"), false},
      {"comments before the names", head + "*% a comment\n\n*ModelName: \"ZR450-9\"\n", true},
      {"a file that is no PPD", "*ModelName: \"ZR450-9\"\n*OpenUI *A: PickOne\n", false},
      {"a value over two lines",
       head + "*APDialogExtension: \"/Library/Printers/ZR/\nZR450ColorOptions.plugin\"\n", false},
      {"a group left open, which libcups refuses",
       smallPPD("*ModelName: \"ZR450-9\"\n") + "*OpenGroup: G\n*OpenGroup: H\n", false},
      {"a control character in a keyword, which libcups refuses",
       smallPPD("*ModelName: \"ZR450-9\"\n") + "*Foo\x02: bar\n", false},
      {"another model", smallPPD("*ModelName: \"Acme 2\"\n*Product: \"(Acme 2)\"\n"), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(dialogServesPanel(c.text), c.panel) << "the case no longer shows what libcups does";
    expectReaderAnswers(c.text, c.panel);
  }
}

// libcups opens a compressed PPD too, and the dialog with it.
TEST(PanelModelHeader, ACompressedPPDIsAnsweredAsTheDialogDoes) {
  const std::string dir = makeTempDir("gzip-ppd");
  writeFile(dir + "/printer.ppd", smallPPD("*ModelName: \"ZR450-9\"\n"));
  const RunResult gzip = runProgram({"/bin/gzip", "-n", dir + "/printer.ppd"});
  ASSERT_EQ(gzip.status, 0) << gzip.err;
  const std::string compressed = readFile(dir + "/printer.ppd.gz");
  ASSERT_TRUE(dialogServesPanel(compressed));
  expectReaderAnswers(compressed, true);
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
