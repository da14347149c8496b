// A loaded "Color Options" panel over the example PPD and the built bundle,
// with user-style clicks on its outlets, for the rule and preset tests.
#pragma once

#include <cups/ppd.h>
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <memory>
#include <string>

#include "option_model/control_item.h"
#include "panel/advanced_color_options.h"
#include "panel/color_options.h"
#include "panel/pde_plugin.h"
#include "panel/pde_plugin_interface.h"
#include "platform/bundle.h"
#include "platform/pde_host.h"
#include "platform/print_core.h"
#include "platform/widgets.h"
#include "support/test_env.h"

namespace ZR_NS::test {

inline constexpr const char* kRulesPrinterId = "ZR450-9";

class RulesCallback : public platform::PDEPluginCallback {
 public:
  RulesCallback() : ppd_(ppdOpenFile(sourcePath("examples/ZR450-9.ppd").c_str())) {
    session_.setCurrentPrinter(platform::Printer{kRulesPrinterId, std::nullopt});
  }
  platform::PrintSettings* printSettings() override { return &settings_; }
  platform::PrintSession* printSession() override { return &session_; }
  ppd_file_s* ppdFile() override { return ppd_.get(); }
  platform::PrintSettings& settings() { return settings_; }

 private:
  struct ClosePPD {
    void operator()(ppd_file_t* p) const { ppdClose(p); }
  };
  std::unique_ptr<ppd_file_t, ClosePPD> ppd_;
  platform::PrintSettings settings_;
  platform::PrintSession session_;
};

// The built bundle, opened once for the process and offered to the plug-in.
inline platform::Bundle* rulesBundle() {
  static std::unique_ptr<platform::Bundle> bundle = [] {
    auto b = platform::Bundle::open(bundlePath());
    if (b) PDEPlugIn().initWithBundle(b.get());
    return b;
  }();
  return bundle.get();
}

class LoadedPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useThrowawayHome();
    ASSERT_NE(rulesBundle(), nullptr) << "bundle missing at " << bundlePath();
    previousBundle_ = platform::Bundle::bundleForClass();
    platform::Bundle::setBundleForClass(rulesBundle());
    ASSERT_NE(callback_.ppdFile(), nullptr);
    panel_ = std::make_unique<PDEPlugInInterface>(&callback_);
    panel_->restoreValuesAndReturnError(nullptr);
    ASSERT_TRUE(panel_->isLoaded());
    ASSERT_NE(panel_->compoundTable(), nullptr);
  }

  void TearDown() override {
    panel_.reset();
    platform::Bundle::setBundleForClass(previousBundle_);
  }

  PDEPlugInInterface& panel() { return *panel_; }
  platform::PrintSettings& settings() { return callback_.settings(); }

  // The outlet of that name on either face.
  platform::View* outlet(const std::string& name) {
    if (platform::View* v = panel_->colorView()->outlet(name)) return v;
    return panel_->advancedView()->outlet(name);
  }
  platform::PopUpButton* popUp(const std::string& name) {
    return dynamic_cast<platform::PopUpButton*>(outlet(name));
  }
  platform::CheckBox* checkBox(const std::string& name) {
    return dynamic_cast<platform::CheckBox*>(outlet(name));
  }
  bool enabled(const std::string& name) { return outlet(name)->isEnabled(); }

  // Picks the item as a user would: the pop-up sends its action.
  void userSelect(const std::string& name, int index) {
    auto* box = qobject_cast<QComboBox*>(outlet(name)->widget());
    ASSERT_NE(box, nullptr) << name;
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  // Clicks the check box as a user would until it shows the state.
  void userCheck(const std::string& name, bool on) {
    auto* box = qobject_cast<QCheckBox*>(outlet(name)->widget());
    ASSERT_NE(box, nullptr) << name;
    if (box->isChecked() != on) box->click();
  }

  platform::Bundle* previousBundle_ = nullptr;
  RulesCallback callback_;
  std::unique_ptr<PDEPlugInInterface> panel_;
};

}  // namespace ZR_NS::test
