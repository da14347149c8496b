// A loaded "Color Options" panel over the example PPD and the built bundle,
// with user-style clicks on its outlets, for the rule and preset tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "option_model/control_item.h"
#include "panel_fixture.h"

namespace ZR_NS::test {

// The built bundle, offered once to the plug-in as a host does.
inline platform::Bundle* rulesBundle() {
  static platform::Bundle* const bundle = [] {
    platform::Bundle* b = builtBundle();
    if (b) PDEPlugIn().initWithBundle(b);
    return b;
  }();
  return bundle;
}

// The panel loaded and restored before each test.
class LoadedPanelTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(rulesBundle(), nullptr) << "bundle missing at " << bundlePath();
    makePanel().restoreValuesAndReturnError(nullptr);
    ASSERT_TRUE(panel().isLoaded());
    ASSERT_NE(panel().compoundTable(), nullptr);
  }

  platform::PrintSettings& settings() { return callback_.settings(); }
  bool enabled(const std::string& name) { return outlet(name)->isEnabled(); }
};

}  // namespace ZR_NS::test
