// The bundle's principal object: keeps the plug-in's bundle and creates the
// one panel for the printer-module panel type.
#pragma once

#include <optional>
#include <string>

#include "platform/pde_host.h"
#include "platform/ui/bundle.h"

namespace ZR_NS {

// Class name of the principal object in the bundle's Info.plist.
inline constexpr const char* kPrincipalClassName = "PDEPlugIn";

// The plug-in's bundle, set by the first initWithBundle and kept for the
// life of the process (the host keeps the bundle alive as long).
extern platform::Bundle* pluginBundle;

class PDEPlugIn : public platform::PDEPlugInPrincipal {
 public:
  // Answers true; stores the bundle only when none is stored yet.
  bool initWithBundle(platform::Bundle* bundle) override;
  // One panel for the printer-module panel type; null for any other type.
  std::optional<platform::PDEPanelList> PDEPanelsForType(
      const std::string& type, platform::PDEPluginCallback* callback) override;
  // The profile discoveries the panels' view requests started.
  platform::BackgroundWorkReport backgroundWork() override;
  platform::BackgroundWorkReport finishBackgroundWork(
      std::chrono::steady_clock::time_point deadline) override;
};

}  // namespace ZR_NS
