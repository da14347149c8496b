/*
 * Hands the host a new panel for each request of the printer-module type and passes its
 * background-work calls on to the profile discoveries.
 */
#include "panel/pde_plugin.h"

#include <memory>

#include "option_model/background_discovery.h"
#include "panel/pde_plugin_interface.h"

namespace ZR_NS {

// Panels load their layout and strings from this bundle only when bundleForClass finds none.
platform::Bundle* pluginBundle = nullptr;

bool PDEPlugIn::initWithBundle(platform::Bundle* bundle) {
  if (pluginBundle == nullptr) pluginBundle = bundle;
  return true;
}

std::optional<platform::PDEPanelList> PDEPlugIn::PDEPanelsForType(
    const std::string& type, platform::PDEPluginCallback* callback) {
  if (type != platform::kPDEPrinterModulePanelType) return std::nullopt;
  platform::PDEPanelList panels;
  panels.push_back(std::make_unique<PDEPlugInInterface>(callback));
  return panels;
}

platform::BackgroundWorkReport PDEPlugIn::backgroundWork() {
  return discoveryReport();
}

platform::BackgroundWorkReport PDEPlugIn::finishBackgroundWork(
    std::chrono::steady_clock::time_point deadline) {
  return finishDiscoveries(deadline);
}

}  // namespace ZR_NS
