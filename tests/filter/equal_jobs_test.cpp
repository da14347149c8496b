// Every client's job reaches the printer with the panel's settings: for the
// same visible choices, a job from `lp -o ...` (what the Qt and GTK dialogs
// send: the options the user sees, nothing of the panel) and a job from
// pde-host's Print carry the same final choice of each of the panel's 27
// options in the stream the printer receives (the last feature block of each
// keyword). Both go through the private scheduler's real filter chain, the
// driver's filter included, to a printer on a loopback socket of the test's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <regex>
#include <thread>

#include "host/host_run.h"
#include "support/case_names.h"
#include "support/cups_scheduler.h"
#include "support/loopback_printer.h"
#include "support/panel_keywords.h"
#include "support/private_scheduler_suite.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kLpPath = "/usr/bin/lp";
constexpr auto kJobTime = std::chrono::seconds(120);

using Choices = std::map<std::string, std::string>;

// The last choice of each of the panel's keywords in a printer's stream.
Choices finalChoices(const std::string& stream) {
  Choices last;
  static const std::regex header(R"(%%BeginFeature: \*(VX\w+) (\S+))");
  for (std::sregex_iterator i(stream.begin(), stream.end(), header), end; i != end; ++i) {
    last[(*i)[1]] = (*i)[2];
  }
  return last;
}

struct ChoicesCase {
  const char* why;
  std::vector<std::string> lpOptions;   // -o NAME=VALUE of another client
  std::vector<std::string> panelSteps;  // the same choices in pde-host's panel
  Choices expected;                     // final choices that tell the work
};

// The filters run as the scheduler's user (lp): they read the queue's PPD
// below the throwaway home, which they may pass through.
void startSchedulerForJobs(const std::function<void()>& start) {
  chmod(useThrowawayHome().c_str(), 0711);
  start();
}

// What a printer of its own received for the job that `submit` sends to a
// new queue of the example PPD.
std::string printed(CupsScheduler& scheduler, const std::string& queue,
                    const std::function<bool(std::string*)>& submit) {
  LoopbackPrinter printer;
  std::string why;
  if (!printer.start(&why) ||
      !scheduler.addQueue(queue, sourcePath("examples/ZR450-9.ppd"), printer.deviceURI(), &why)) {
    ADD_FAILURE() << "no printer for the queue " << queue << ": " << why;
    return {};
  }
  if (!submit(&why)) {
    ADD_FAILURE() << why;
    return {};
  }
  const std::optional<std::string> stream = printer.received(0, kJobTime);
  EXPECT_TRUE(stream) << "the printer received no job";
  return stream.value_or("");
}

// lp -o OPTION... FILE to the queue, as another application prints.
std::string fromLp(CupsScheduler& scheduler, const std::string& queue,
                   const std::vector<std::string>& options,
                   const std::string& file = sourcePath("examples/test.pdf")) {
  return printed(scheduler, queue, [&](std::string* why) {
    std::vector<std::string> argv{kLpPath, "-h", scheduler.server(), "-d", queue};
    for (const std::string& o : options) argv.insert(argv.end(), {"-o", o});
    argv.push_back(file);
    const RunResult r = runProgram(argv, scheduler.clientEnvironment());
    *why = "lp failed: " + r.err;
    return r.status == 0;
  });
}

class EqualJobs : public PrivateSchedulerSuite<testing::TestWithParam<ChoicesCase>> {
 protected:
  static void SetUpTestSuite() {
    startSchedulerForJobs([] { startScheduler(nullptr); });
  }

  static std::string fromPanel(const std::vector<std::string>& steps) {
    return printed(*scheduler_, "FromPanel", [&](std::string* why) {
      std::vector<std::string> args{"--printer", "FromPanel", "run", "view", "restore"};
      args.insert(args.end(), steps.begin(), steps.end());
      args.push_back("submit " + sourcePath("examples/test.pdf"));
      const RunResult r = runHost(args, scheduler_->clientEnvironment());
      *why = "pde-host failed: " + r.err;
      return r.status == 0;
    });
  }
};

TEST_P(EqualJobs, GiveThePrinterTheSameChoicesFromLpAsFromThePanel) {
  const ChoicesCase& c = GetParam();
  const Choices lp = finalChoices(fromLp(*scheduler_, "FromLp", c.lpOptions));
  const Choices panel = finalChoices(fromPanel(c.panelSteps));
  ASSERT_EQ(panel.size(), panelKeywords().size()) << "the panel's job lacks options";
  int differing = 0;
  for (const std::string& keyword : panelKeywords()) {
    const auto l = lp.find(keyword), p = panel.find(keyword);
    const std::string fromLp = l == lp.end() ? "(none)" : l->second;
    const std::string fromPanel = p == panel.end() ? "(none)" : p->second;
    if (fromLp != fromPanel) ++differing;
    EXPECT_EQ(fromLp, fromPanel) << c.why << ": " << keyword;
  }
  EXPECT_EQ(differing, 0) << c.why << ": options of the 27 that differ";
  for (const auto& [keyword, choice] : c.expected) {
    EXPECT_EQ(lp.count(keyword) ? lp.at(keyword) : "(none)", choice) << c.why << ": " << keyword;
  }
}

// What a dialog that sends every option shows for a preset: the PPD's
// defaults of the advanced options and the preset.
std::vector<std::string> everyDefaultWith(const std::string& quickColor) {
  return {"VXQuickColor=" + quickColor,
          "VXBrightness=Normal",
          "VXColorAsGray=False",
          "VXEconoMode=False",
          "VXEdgeType=Off",
          "VXGlossyMode=False",
          "VXImageRGBSource=sRGB",
          "VXImageRenderIntent=Perceptual",
          "VXImageGrayTreatment=CompositeGray",
          "VXImageDestinationProfile=Auto",
          "VXImageHalftone=Smooth",
          "VXImageEdgeEnhance=Off",
          "VXTextRGBSource=sRGB",
          "VXTextRenderIntent=Perceptual",
          "VXTextGrayTreatment=CompositeGray",
          "VXTextDestinationProfile=Auto",
          "VXTextHalftone=Detail",
          "VXTextEdgeEnhance=On",
          "VXGraphicsRGBSource=sRGB",
          "VXGraphicsRenderIntent=Perceptual",
          "VXGraphicsGrayTreatment=CompositeGray",
          "VXGraphicsDestinationProfile=Auto",
          "VXGraphicsHalftone=Smooth",
          "VXGraphicsEdgeEnhance=On",
          "VXSimSource=None",
          "VXSimRenderIntent=Off",
          "VXSimGrayTreatment=BlackOnly"};
}

const std::vector<std::string> kCustom = {"select menu_QuickColor 3",
                                          "click button_AdvanceColorOptions"};

std::vector<std::string> custom(std::vector<std::string> steps) {
  steps.insert(steps.begin(), kCustom.begin(), kCustom.end());
  return steps;
}

INSTANTIATE_TEST_SUITE_P(
    Choices, EqualJobs,
    testing::Values(
        ChoicesCase{"defaults untouched",
                    {},
                    {},
                    {{"VXQuickColor", "Standard"},
                     {"VXTextRenderIntent", "Saturation"},
                     {"VXImageGrayTreatment", "BlackOnly"},
                     {"VXSimGrayTreatment", "CompositeGray"},
                     {"VXGraphicsEdgeEnhance", "On"}}},
        ChoicesCase{"photo",
                    {"VXQuickColor=Photo"},
                    {"select menu_QuickColor 1"},
                    {{"VXTextEdgeEnhance", "Off"}, {"VXTextHalftone", "Smooth"}}},
        ChoicesCase{"photo from a dialog that sends every option",
                    everyDefaultWith("Photo"),
                    {"select menu_QuickColor 1"},
                    {{"VXGraphicsEdgeEnhance", "Off"}, {"VXSimGrayTreatment", "CompositeGray"}}},
        ChoicesCase{"presentation",
                    {"VXQuickColor=Presentation"},
                    {"select menu_QuickColor 2"},
                    {{"VXImageHalftone", "Detail"}, {"VXImageEdgeEnhance", "On"}}},
        ChoicesCase{"standard with economy print",
                    {"VXEconoMode=True"},
                    {"check check_EconomyPrint 1"},
                    {{"VXGraphicsEdgeEnhance", "Off"}, {"VXTextEdgeEnhance", "On"}}},
        ChoicesCase{"presentation with economy print",
                    {"VXQuickColor=Presentation", "VXEconoMode=True"},
                    {"select menu_QuickColor 2", "check check_EconomyPrint 1"},
                    {{"VXImageEdgeEnhance", "Off"}, {"VXGraphicsEdgeEnhance", "Off"}}},
        ChoicesCase{"brightness and edge type beside the preset",
                    {"VXBrightness=Plus1", "VXEdgeType=Strong"},
                    {"select menu_Brightness 3", "select menu_EdgeStrength 3"},
                    {{"VXBrightness", "Plus1"}, {"VXEdgeType", "Strong"}}},
        ChoicesCase{"custom with changed options",
                    {"VXQuickColor=UserDefined", "VXImageHalftone=Detail", "VXTextRGBSource=None",
                     "VXGraphicsRenderIntent=Saturation", "VXSimSource=SWOP"},
                    custom({"select menu_iHalftone 2", "select menu_tRGBSource 0",
                            "select menu_gRGBIntent 1", "select menu_sSimulationProfile 1"}),
                    {{"VXImageHalftone", "Detail"},
                     {"VXTextRGBSource", "None"},
                     {"VXTextRenderIntent", "Perceptual"}}},
        ChoicesCase{"economy print and glossy mode, a conflicting pair",
                    {"VXEconoMode=True", "VXGlossyMode=True"},
                    {"check check_EconomyPrint 1", "check check_GlossyMode 1"},
                    {{"VXEconoMode", "True"}, {"VXGlossyMode", "True"}}},
        ChoicesCase{"color as grayscale with its forced values",
                    {"VXColorAsGray=True"},
                    {"check check_ColorAsGrayscale 1"},
                    {{"VXColorAsGray", "True"}, {"VXTextRenderIntent", "Saturation"}}},
        ChoicesCase{"custom with a simulation, then color as grayscale",
                    {"VXQuickColor=UserDefined", "VXSimSource=SWOP", "VXColorAsGray=True"},
                    custom({"select menu_sSimulationProfile 1", "check check_ColorAsGrayscale 1"}),
                    {{"VXColorAsGray", "True"}, {"VXSimSource", "SWOP"}}}),
    caseNameOf(&ChoicesCase::why));

// The driver's filter is the last of the job: the scheduler's page count
// (page_log) is its to report, with the copies the printer makes.
class JobAccounting : public PrivateSchedulerSuite<> {
 protected:
  static void SetUpTestSuite() {
    startSchedulerForJobs([] { startScheduler(nullptr); });
  }
};

TEST_F(JobAccounting, CountsEveryPageOfEveryCopy) {
  const std::string stream = fromLp(*scheduler_, "Counted", {"copies=2"},
                                    sourcePath("tests/fixtures/package/two-pages.pdf"));
  ASSERT_NE(stream.find("%%Page: 2 2"), std::string::npos);
  // The scheduler writes the line once the job has completed, after the printer
  // has closed its connection.
  std::string log;
  for (int i = 0; i < 600 && log.find("total") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    log = scheduler_->pageLog();
  }
  EXPECT_NE(log.find(" total 4 "), std::string::npos) << log;
}

}  // namespace
}  // namespace ZR_NS::test
