// The print dialog window in process, on real widgets: the bundle loaded as
// pde-host loads it, the window opened as `pde-host dialog` opens it, and a
// private scheduler with the dialog's queues for the suites that print.
#pragma once

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "host/cups/printer_choices.h"
#include "host/dialog_queues.h"
#include "host/host_options.h"
#include "host/plugin_loader.h"
#include "host/window/dialog_window.h"
#include "platform/ui/widgets.h"
#include "support/cups_scheduler.h"
#include "support/private_scheduler_suite.h"
#include "support/test_env.h"

namespace ZR_NS::test {

template <class W>
W* child(QWidget* root, const char* name) {
  return root->findChild<W*>(QString::fromLatin1(name));
}

class DialogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ensureApplication();
    std::string error;
    plugin_ = host::LoadedPlugin::load(bundle(), &error);
    ASSERT_TRUE(plugin_) << error;
    panels_ = std::make_unique<host::PanelHost>(plugin_.get(), &settings_);
  }
  // The bundle the window loads; a test may give another.
  virtual std::string bundle() const { return bundlePath(); }
  void TearDown() override {
    // The panels go before the window that shows them, the library last.
    if (panels_) panels_->close();
    window_.reset();
    panels_.reset();
    plugin_.reset();
  }
  void openWindow(const std::vector<std::string>& args,
                  const std::vector<host::Destination>& dests) {
    openWindowWith(args, host::SchedulerQueues{true, "", dests, true, {}});
  }
  void openWindowWith(const std::vector<std::string>& args,
                      const host::SchedulerQueues& scheduler) {
    std::vector<const char*> argv{"pde-host"};
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back("dialog");
    host::HostOptions options;
    std::string error;
    ASSERT_TRUE(host::parseCommandLine(int(argv.size()), argv.data(), &options, &error)) << error;
    std::vector<host::PrinterChoice> printers;
    size_t preselected = 0;
    ASSERT_TRUE(host::printerChoices(options, scheduler, &printers, &preselected, &error)) << error;
    window_ = std::make_unique<host::DialogWindow>(panels_.get(), printers, preselected,
                                                   options.fileToPrint);
    ASSERT_TRUE(window_->start(&error)) << error;
    window_->show();
  }

  platform::PrintSettings settings_;
  std::unique_ptr<host::LoadedPlugin> plugin_;
  std::unique_ptr<host::PanelHost> panels_;
  std::unique_ptr<host::DialogWindow> window_;
};

// Each suite of this fixture (or of one derived from it) has a scheduler of
// its own, started before its first test.
class DialogWindowCupsTest : public PrivateSchedulerSuite<DialogWindowTest> {
 protected:
  static void SetUpTestSuite() {
    startScheduler([](CupsScheduler& s, std::string* why) { return addDialogQueues(&s, why); });
    // This process's CUPS calls go to the private scheduler only.
    if (skipReason_.empty()) cupsSetServer(scheduler_->server().c_str());
  }
  static void TearDownTestSuite() {
    cupsSetServer(nullptr);
    PrivateSchedulerSuite::TearDownTestSuite();
  }
};

}  // namespace ZR_NS::test
