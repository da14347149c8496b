// The panel over the built bundle and the example PPD, with print settings
// and a session that a test may withhold, and user-style clicks.
#pragma once

#include <cups/ppd.h>
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "option_model/ppd_open.h"
#include "panel/advanced_color_options.h"
#include "panel/color_options.h"
#include "panel/pain_change_controller.h"
#include "panel/pde_plugin.h"
#include "panel/pde_plugin_interface.h"
#include "platform/pde_host.h"
#include "platform/print_core.h"
#include "platform/ui/bundle.h"
#include "support/test_env.h"

namespace ZR_NS::test {

inline constexpr const char* kPanelPrinterId = "ZR450-9";
inline constexpr const char* kModelKey = "ZR450-9Mono";

inline platform::PPDHandle openExamplePPD() {
  return openPPDFile(sourcePath("examples/ZR450-9.ppd"));
}

// The host's side: the PPD, the print settings and the session. A test can
// withhold the settings or the session.
class PanelCallback : public platform::PDEPluginCallback {
 public:
  PanelCallback() : ppd_(openExamplePPD()) {
    session_.setCurrentPrinter(platform::Printer{kPanelPrinterId, std::nullopt});
  }
  platform::PrintSettings* printSettings() override { return withSettings ? &settings_ : nullptr; }
  platform::PrintSession* printSession() override { return withSession ? &session_ : nullptr; }
  ppd_file_s* ppdFile() override { return ppd_.get(); }
  platform::PrintSettings& settings() { return settings_; }

  bool withSettings = true;
  bool withSession = true;

 private:
  platform::PPDHandle ppd_;
  platform::PrintSettings settings_;
  platform::PrintSession session_;
};

// The built bundle, opened once for the process.
inline platform::Bundle* builtBundle() {
  static std::unique_ptr<platform::Bundle> bundle = platform::Bundle::open(bundlePath());
  return bundle.get();
}

// Makes `bundle` the one the panel's code finds for the test's lifetime.
class ScopedBundleForClass {
 public:
  explicit ScopedBundleForClass(platform::Bundle* bundle)
      : previous_(platform::Bundle::bundleForClass()) {
    platform::Bundle::setBundleForClass(bundle);
  }
  ~ScopedBundleForClass() { platform::Bundle::setBundleForClass(previous_); }

 private:
  platform::Bundle* previous_;
};

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useThrowawayHome();
    ASSERT_NE(builtBundle(), nullptr) << "bundle missing at " << bundlePath();
    ASSERT_NE(callback_.ppdFile(), nullptr);
    bundleScope_.emplace(builtBundle());
  }
  void TearDown() override {
    panel_.reset();
    bundleScope_.reset();
  }

  // A new panel for the callback as it stands; nothing is loaded.
  PDEPlugInInterface& makePanel() {
    panel_ = std::make_unique<PDEPlugInInterface>(&callback_);
    return *panel_;
  }
  // A new panel, loaded and restored as the host does before it shows it.
  PDEPlugInInterface& loadedPanel() {
    makePanel().restoreValuesAndReturnError(nullptr);
    EXPECT_TRUE(panel_->isLoaded());
    return *panel_;
  }

  PDEPlugInInterface& panel() { return *panel_; }
  PainChangeController& pane() { return *panel_->paneController(); }
  ColorOptions& colorFace() { return *panel_->colorView(); }
  AdvancedColorOptions& advancedFace() { return *panel_->advancedView(); }

  platform::View* outlet(const std::string& name) {
    if (platform::View* v = colorFace().outlet(name)) return v;
    return advancedFace().outlet(name);
  }
  platform::PopUpButton* popUp(const std::string& name) {
    return dynamic_cast<platform::PopUpButton*>(outlet(name));
  }
  platform::CheckBox* checkBox(const std::string& name) {
    return dynamic_cast<platform::CheckBox*>(outlet(name));
  }

  // Picks the item as a user would: the pop-up sends its action.
  void userSelect(const std::string& name, int index) {
    auto* box = qobject_cast<QComboBox*>(outlet(name)->widget());
    ASSERT_NE(box, nullptr) << name;
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  void userCheck(const std::string& name, bool on) {
    auto* box = qobject_cast<QCheckBox*>(outlet(name)->widget());
    ASSERT_NE(box, nullptr) << name;
    if (box->isChecked() != on) box->click();
  }

  // The printer's dictionary in the settings, or null.
  platform::ValueRef printerDictionary() {
    platform::ValueRef model = callback_.settings().getValue(kModelKey);
    return model ? model->get(kPanelPrinterId) : nullptr;
  }
  std::string settingText(const std::string& key) {
    platform::ValueRef v = callback_.settings().getValue(key);
    return v ? v->stringValue() : std::string();
  }

  PanelCallback callback_;
  std::optional<ScopedBundleForClass> bundleScope_;
  std::unique_ptr<PDEPlugInInterface> panel_;
};

// The order array of a summary as strings.
inline std::vector<std::string> summaryOrder(const platform::ValueRef& summary) {
  std::vector<std::string> out;
  platform::ValueRef order = summary ? summary->get(platform::kSummaryDisplayOrderKey) : nullptr;
  if (!order) return out;
  for (const auto& item : order->items()) out.push_back(item->stringValue());
  return out;
}

}  // namespace ZR_NS::test
