// What the printer receives: jobs printed by pde-host go through the private
// scheduler's real filter chain (cups-filters turns the PDF into PostScript
// and inserts the PPD's option code) to a printer on a loopback socket of
// the test's own. The stream must hold, for each of the panel's options, the
// PPD's code of the choice the window showed (its summary after Print), and
// the job options as the PPD's code too.
#include <gtest/gtest.h>

#include <cups/ppd.h>
#include <sys/stat.h>

#include <QJsonObject>
#include <map>

#include "host/cups/ppd_loading.h"
#include "host/host_run.h"
#include "support/case_names.h"
#include "support/cups_scheduler.h"
#include "support/loopback_printer.h"
#include "support/panel_keywords.h"
#include "support/private_scheduler_suite.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kQueue = "ZR450";
constexpr const char* kOtherQueue = "Plain";
constexpr auto kJobTime = std::chrono::seconds(120);

// The queues and their PPDs.
struct Queue {
  const char* name;
  const char* ppd;
};
constexpr Queue kQueues[] = {{kQueue, "examples/ZR450-9.ppd"},
                             {kOtherQueue, "tests/fixtures/host/other_model.ppd"}};

class PrinterStream : public PrivateSchedulerSuite<> {
 protected:
  static void SetUpTestSuite() {
    // The filters run as the scheduler's user (lp): they read the queue's
    // PPD below the throwaway home, which they may pass through.
    chmod(useThrowawayHome().c_str(), 0711);
    startScheduler(nullptr);
  }

  struct Printed {
    QJsonObject job;      // the submit step's report
    QJsonObject summary;  // the summary step's report after it
    std::string stream;   // what the printer received
  };
  // Points the queue at a printer of its own, runs the steps, submits the
  // file (and, with the panel, reads its summary) and answers what that
  // printer received.
  static Printed print(const Queue& queue, std::vector<std::string> steps, bool panel = true,
                       const std::string& file = sourcePath("examples/test.pdf")) {
    Printed printed;
    LoopbackPrinter printer;
    std::string why;
    if (!printer.start(&why) ||
        !scheduler_->addQueue(queue.name, sourcePath(queue.ppd), printer.deviceURI(), &why)) {
      ADD_FAILURE() << "no printer for the queue " << queue.name << ": " << why;
      return printed;
    }
    if (panel) steps.insert(steps.begin(), {"view", "restore"});
    steps.push_back("submit " + file);
    if (panel) steps.push_back("summary");
    std::vector<std::string> args{"--printer", queue.name, "run"};
    args.insert(args.end(), steps.begin(), steps.end());
    const RunResult r = runHost(args, scheduler_->clientEnvironment());
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = outputLines(r.out);
    if (r.status != 0 || lines.empty()) return printed;
    printed.job = parseReport(lines[0]).object();
    if (lines.size() > 1) printed.summary = parseReport(lines[1]).object();
    const std::optional<std::string> stream = printer.received(0, kJobTime);
    EXPECT_TRUE(stream) << "the printer received no job; " << r.err;
    if (stream) printed.stream = *stream;
    return printed;
  }
};

class ExamplePPD {
 public:
  ExamplePPD(const std::string& relativePath)
      : ppd_(ppdOpenFile(sourcePath(relativePath).c_str())) {}
  // The option whose text is that summary name, or null.
  ppd_option_t* optionTitled(const std::string& text) const {
    for (const std::string& keyword : panelKeywords()) {
      ppd_option_t* o = ppdFindOption(ppd_.get(), keyword.c_str());
      if (o && text == o->text) return o;
    }
    return nullptr;
  }
  std::string code(const std::string& option, const std::string& choice) const {
    ppd_choice_t* c = ppdFindChoice(ppdFindOption(ppd_.get(), option.c_str()), choice.c_str());
    return c && c->code ? c->code : "";
  }

 private:
  platform::PPDHandle ppd_;
};

ppd_choice_t* choiceTitled(ppd_option_t* option, const std::string& text) {
  for (int i = 0; option && i < option->num_choices; ++i) {
    if (text == option->choices[i].text) return &option->choices[i];
  }
  return nullptr;
}

struct PanelCase {
  const char* why;
  std::vector<std::string> steps;
  // Choices the steps made, each a PPD keyword and choice keyword.
  std::map<std::string, std::string> chosen;
};

class PrinterStreamOfPanel : public PrinterStream, public testing::WithParamInterface<PanelCase> {};

TEST_P(PrinterStreamOfPanel, HoldsThePPDCodeOfEveryChoiceTheWindowShowed) {
  const PanelCase& c = GetParam();
  const Printed printed = print(kQueues[0], c.steps);
  const ExamplePPD ppd("examples/ZR450-9.ppd");
  const QJsonObject items = printed.summary.value("items").toObject();
  ASSERT_EQ(items.size(), static_cast<int>(panelKeywords().size())) << c.why;
  for (auto item = items.begin(); item != items.end(); ++item) {
    const std::string name = item.key().toStdString();
    const std::string shown = item.value().toString().toStdString();
    ppd_option_t* option = ppd.optionTitled(name);
    ASSERT_NE(option, nullptr) << "no PPD option has the summary's name " << name;
    ppd_choice_t* choice = choiceTitled(option, shown);
    ASSERT_NE(choice, nullptr) << name << " shows " << shown << ", no choice of the PPD";
    EXPECT_NE(printed.stream.find(choice->code), std::string::npos)
        << c.why << ": " << name << " shows " << shown << ", the stream lacks " << choice->code;
  }
  for (const auto& [keyword, choice] : c.chosen) {
    const std::string code = ppd.code(keyword, choice);
    ASSERT_FALSE(code.empty()) << keyword << " " << choice;
    EXPECT_NE(printed.stream.find(code), std::string::npos) << c.why << ": " << code;
  }
  EXPECT_NE(printed.stream.find("%!PS"), std::string::npos) << "not PostScript";
}

INSTANTIATE_TEST_SUITE_P(
    Choices, PrinterStreamOfPanel,
    testing::Values(PanelCase{"the photo preset with brightness +1 and glossy mode",
                              {"select menu_QuickColor 1", "select menu_Brightness 3",
                               "check check_GlossyMode 1"},
                              {{"VXQuickColor", "Photo"}, {"VXBrightness", "Plus1"}}},
                    PanelCase{"custom with changed advanced pop-ups",
                              {"select menu_QuickColor 3", "click button_AdvanceColorOptions",
                               "select menu_iHalftone 2", "select menu_tRGBSource 0",
                               "select menu_gRGBIntent 1", "select menu_sSimulationProfile 1"},
                              {{"VXQuickColor", "UserDefined"}}}),
    caseNameOf(&PanelCase::why));

TEST_F(PrinterStream, CarriesThePaperSizeAndCopiesAsThePPDCode) {
  const Printed printed =
      print(kQueues[0], {"type dialog_copies 2", "select dialog_paperSize 1", "save"});
  const ExamplePPD ppd("examples/ZR450-9.ppd");
  EXPECT_NE(printed.stream.find(ppd.code("PageSize", "Letter")), std::string::npos);
  // The PPD has no copies option: pdftops sets the page device's NumCopies.
  EXPECT_NE(printed.stream.find("%RBIBeginNonPPDFeature: *NumCopies 2"), std::string::npos)
      << printed.stream.substr(0, 4000);
}

// The filters print a job of one page one-sided whatever was asked: this one
// has two.
TEST_F(PrinterStream, CarriesTwoSidedPrintingAsThePPDCodeWhereThePPDOffersIt) {
  const Printed printed = print(kQueues[1], {"select dialog_duplex 1"}, false,
                                sourcePath("tests/fixtures/package/two-pages.pdf"));
  platform::PPDHandle ppd(ppdOpenFile(sourcePath("tests/fixtures/host/other_model.ppd").c_str()));
  ppd_choice_t* longEdge = ppdFindChoice(ppdFindOption(ppd.get(), "Duplex"), "DuplexNoTumble");
  ASSERT_NE(longEdge, nullptr);
  EXPECT_NE(printed.stream.find(longEdge->code), std::string::npos)
      << printed.stream.substr(0, 4000);
}

TEST_F(PrinterStream, SendsTheProfileKeysAsJobAttributesOnly) {
  const Printed printed = print(kQueues[0], {"select menu_QuickColor 3"});
  const QJsonObject options = printed.job.value("options").toObject();
  std::string error;
  const auto attributes =
      scheduler_->jobAttributes(kQueue, printed.job.value("job").toInt(), &error);
  ASSERT_FALSE(attributes.empty()) << error;
  int customKeys = 0;
  for (auto o = options.begin(); o != options.end(); ++o) {
    const std::string key = o.key().toStdString();
    if (!key.ends_with("Custom") && !key.ends_with("CustomFilename")) continue;
    ++customKeys;
    EXPECT_EQ(attributes.count(key), 1u) << key << " is no job attribute";
    EXPECT_EQ(printed.stream.find(key), std::string::npos) << key << " reached the stream";
  }
  EXPECT_GT(customKeys, 0);
}

}  // namespace
}  // namespace ZR_NS::test
