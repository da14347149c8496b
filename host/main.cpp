// pde-host's window part: the print dialog stand-in that loads the plug-in
// bundle and drives its panels in a window (dialog, demo) or from a script
// (run).
#include <cups/cups.h>
#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QVBoxLayout>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "host/background_work.h"
#include "host/cups/job_options.h"
#include "host/cups/lpoptions_file.h"
#include "host/cups/ppd_localize.h"
#include "host/cups/printer_choices.h"
#include "host/first_scheduler_answers.h"
#include "host/host_options.h"
#include "host/host_texts.h"
#include "host/panel_host.h"
#include "host/plugin_loader.h"
#include "host/runtime_folder.h"
#include "host/script/output_channel.h"
#include "host/script/script_steps.h"
#include "host/settings_file.h"
#include "host/window/dialog_window.h"
#include "platform/ui/widgets.h"

namespace {

namespace host = zr::host;
namespace platform = zr::platform;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr const char* kDemoScreenshot = "demo.png";
constexpr const char* kPlatformVariable = "QT_QPA_PLATFORM";
constexpr const char* kOffscreenPlatform = "offscreen";
constexpr const char* kApplicationName = "pde-host";
constexpr const char* kNoDisplay =
    "pde-host: no display: the dialog needs a window system (set DISPLAY or WAYLAND_DISPLAY); "
    "scripted sessions run with `pde-host run …`";

// Notices the offscreen platform gives on every run; they say nothing about
// the session and would bury the host's own messages.
constexpr const char* kHarmlessQtNotices[] = {
    "This plugin does not support propagateSizeHints()",
    "This plugin does not support raise()",
    "This plugin does not support grabbing the keyboard",
};

QtMessageHandler previousHandler = nullptr;

void filterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  for (const char* notice : kHarmlessQtNotices) {
    if (text.contains(QLatin1String(notice))) return;
  }
  if (previousHandler) previousHandler(type, context, text);
}

bool hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

// Fontconfig reads its configuration (some forty XML files) when the first
// widget asks for a font, which costs as much as the toolkit's own start.
// This reads it on a thread of its own while the bundle opens and the
// scheduler is asked; Qt's own call then finds it read. Only fontconfig runs
// there, no Qt.
class FontConfiguration {
 public:
  FontConfiguration() : reading_([] { FcInit(); }) {}
  ~FontConfiguration() { wait(); }
  FontConfiguration(const FontConfiguration&) = delete;
  FontConfiguration& operator=(const FontConfiguration&) = delete;
  // Before the first widget: a second reading would start otherwise.
  void wait() {
    if (reading_.joinable()) reading_.join();
  }

 private:
  std::thread reading_;
};

// A process that gives a discovery up ends by std::quick_exit, past the
// destructors: the runtime folder it made goes all the same.
void removeAtQuickExit(const std::string& folder) {
  static std::string path;
  if (folder.empty() || !path.empty()) return;
  path = folder;
  std::at_quick_exit([] {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  });
}

int fail(const std::string& message) {
  std::cerr << "pde-host: " << message << std::endl;
  return kExitFailure;
}

// The end of every session that reports: what it printed must have reached
// standard output (not a full disk, not a closed descriptor).
int reportsStatus() {
  std::string reason;
  if (!host::reportsWritten(&reason)) return fail("cannot write the reports: " + reason);
  return 0;
}

// The scripted session: the panels of one printer in a window that is
// never put on screen. Reports go to *output only when every step worked.
int runScript(host::LoadedPlugin* plugin, platform::PrintSettings* settings,
              const host::HostOptions& options, const std::vector<std::string>& stepTexts,
              bool summaryAsText, std::string* output, FontConfiguration* fonts) {
  std::vector<host::ParsedStep> steps;
  std::string error;
  if (!host::parseSteps(stepTexts, &steps, &error)) return fail(error);
  host::PrinterChoice printer = host::commandLinePrinter(options);
  if (options.printer) {
    auto dest = host::cupsDestinationNamed(*options.printer, &error);
    if (!dest) return fail(error);
    printer = host::queuePrinter(*dest);
  }
  fonts->wait();
  auto window = std::make_unique<QWidget>();
  window->setObjectName("pdehost_window");
  window->setAttribute(Qt::WA_DontShowOnScreen);
  auto* frame = new host::PanelFrame;
  auto* jobOptions = new host::JobOptionsPane;
  auto* layout = new QVBoxLayout(window.get());
  layout->addWidget(frame);
  layout->addWidget(jobOptions);
  for (QWidget* pane : jobOptions->panes()) {
    layout->addWidget(pane);
    pane->show();
  }
  window->show();
  int status = 0;
  {
    host::PanelHost panels(plugin, settings);
    if (!panels.open(printer, &error)) return fail(error);
    jobOptions->setPanelOptions(
        [&panels] { return host::jobOptionsFromSettings(*panels.settings(), panels.ppd()); });
    jobOptions->configure(panels.ppd(), panels.printer().destinationText(),
                          host::panelKeywords(panels));
    host::ScriptRunner runner(&panels, frame, jobOptions, window.get(), std::move(steps));
    runner.setSummaryAsText(summaryAsText);
    runner.start();
    QApplication::exec();
    // An OK that waits for the printer's profiles is written before its
    // window goes.
    host::finishPendingSaves(plugin);
    if (runner.failed()) {
      status = fail(runner.error());
    } else {
      *output = runner.output();
    }
    // The panels go before the window that shows their view.
    jobOptions->setPanelOptions({});
  }
  return status;
}

// The dialog until Print or Cancel; *printed tells which ended it. Steps,
// when given, run in the window; when they are done the dialog ends as by
// Cancel (unless a step printed), and their reports go to *output.
int runDialog(host::LoadedPlugin* plugin, platform::PrintSettings* settings,
              const host::HostOptions& options, bool* printed, std::string* output,
              FontConfiguration* fonts, host::FirstSchedulerAnswers* asked) {
  *printed = false;
  std::vector<host::ParsedStep> steps;
  std::string error;
  if (!host::parseSteps(options.steps, &steps, &error)) return fail(error);
  std::vector<host::PrinterChoice> printers;
  size_t preselected = 0;
  host::PanelHost panels(plugin, settings);
  // The window is built while the scheduler answers and the open printer's
  // PPD is fetched, and while the bundle's library is linked. The linking
  // starts once fontconfig has read its files, so it does not slow that
  // reading, and here: while the linker runs, a new thread (its TLS) or a
  // first thread_local waits for it.
  fonts->wait();
  plugin->startLinking();
  host::DialogWindow window(&panels, options.fileToPrint);
  // The window opens on its printer at once; the rest of the list fills in.
  const host::SchedulerQueues& scheduler = asked->answers();
  if (!host::printerChoices(options, scheduler, &printers, &preselected, &error)) {
    return fail(error);
  }
  panels.adoptPrefetch(asked->takePrefetch());
  window.setPrinters(std::move(printers), preselected);
  if (!plugin->finishLoading(&error)) return fail(error);
  if (!window.start(&error)) return fail(error);
  window.show();
  if (!scheduler.complete) window.lookForPrinters(scheduler.where);
  int status = 0;
  if (steps.empty()) {
    QApplication::exec();
  } else {
    host::ScriptRunner runner(&panels, window.frame(), window.jobOptions(), &window,
                              std::move(steps));
    runner.setPanelView(window.frame()->current());
    runner.setScreenshotTarget(&window);
    runner.start();
    QApplication::exec();
    if (runner.failed()) {
      status = fail(runner.error());
    } else {
      *output = runner.output();
    }
    *printed = runner.printedJob() > 0;
  }
  if (window.printedJob() > 0) *printed = true;
  host::finishPendingSaves(plugin);
  panels.close();
  return status;
}

}  // namespace

// The modes that need the toolkit; the launcher (launcher_main.cpp) answers
// --help and printers itself and runs this program for the others.
int main(int argc, char** argv) {
  host::divertForeignStandardOutput();
  host::HostOptions options;
  std::string error;
  if (!host::parseCommandLine(argc, argv, &options, &error)) {
    std::cerr << "pde-host: " << error << "\n" << host::usageText();
    return kExitUsage;
  }
  // A dialog for a person without a screen would wait in a window nobody can
  // see or close; with steps it runs offscreen.
  if (options.mode == host::Mode::Dialog && options.steps.empty() &&
      !platform::windowSystemNamed()) {
    std::cerr << kNoDisplay << std::endl;
    return kExitUsage;
  }
  const host::PrivateRuntimeFolder runtimeFolder;
  removeAtQuickExit(runtimeFolder.path());
  // What a save of the defaults killed midway left beside lpoptions.
  host::removeStaleLpoptionsTemporaries(host::userLpoptionsPath());
  const bool scripted =
      options.mode == host::Mode::Run || (options.mode == host::Mode::Demo && !hasDisplay());
  // A script never puts a window on a screen; a scripted dialog does when
  // there is one.
  const bool scriptedDialog = options.mode == host::Mode::Dialog && !options.steps.empty();
  if (scripted || (scriptedDialog && !hasDisplay())) {
    setenv(kPlatformVariable, kOffscreenPlatform, 0);
  }
  // Before Qt starts threads that may read the environment.
  host::alignMessagesLocale();
  previousHandler = qInstallMessageHandler(filterQtMessages);
  platform::ensureApplication();
  QCoreApplication::setApplicationName(kApplicationName);
  QApplication::setQuitOnLastWindowClosed(!scripted);
  // Once the application has set the process's locale, which fontconfig
  // and libcups read.
  FontConfiguration fonts;
  const bool dialog =
      options.mode == host::Mode::Dialog || (options.mode == host::Mode::Demo && !scripted);
  std::optional<host::FirstSchedulerAnswers> asked;
  if (dialog) asked.emplace(options);

  platform::PrintSettings settings;
  if (options.settingsFile && !host::loadSettingsFile(*options.settingsFile, &settings, &error)) {
    return fail(error);
  }
  std::unique_ptr<host::LoadedPlugin> plugin = host::LoadedPlugin::open(options.bundle, &error);
  if (!plugin) return fail(error);
  // A window links the bundle's library while it is built; a script needs
  // the panel at once.
  if (!dialog && !plugin->finishLoading(&error)) return fail(error);
  const host::HostTranslation translation(plugin->bundle());

  int status = 0;
  std::string output;
  // A dialog the user cancels leaves the settings file as it was.
  bool saveSettings = true;
  switch (options.mode) {
    case host::Mode::Run:
      status = runScript(plugin.get(), &settings, options, options.steps, false, &output, &fonts);
      break;
    case host::Mode::Demo:
      if (scripted) {
        status =
            runScript(plugin.get(), &settings, options,
                      {"view", "restore", "summary", std::string("screenshot ") + kDemoScreenshot},
                      true, &output, &fonts);
        if (status == 0) output += std::string("screenshot: ") + kDemoScreenshot + "\n";
      } else {
        status =
            runDialog(plugin.get(), &settings, options, &saveSettings, &output, &fonts, &*asked);
      }
      break;
    case host::Mode::Dialog:
      status = runDialog(plugin.get(), &settings, options, &saveSettings, &output, &fonts, &*asked);
      break;
    case host::Mode::Printers:
      break;  // answered by the launcher
  }
  // The window has closed; a discovery it started merges before the end.
  if (status != 0) return host::endAfterBackgroundWork(plugin.get(), status);
  if (saveSettings && options.settingsFile &&
      !host::saveSettingsFile(*options.settingsFile, settings, &error)) {
    return host::endAfterBackgroundWork(plugin.get(), fail(error));
  }
  std::cout << output;
  // The reports are out before the wait for the discovery.
  return host::endAfterBackgroundWork(plugin.get(), reportsStatus());
}
