#include "panel_host.h"

#include "printer_defaults.h"

namespace ZR_NS::host {

PanelHost::PanelHost(LoadedPlugin* plugin, platform::PrintSettings* settings)
    : plugin_(plugin), settings_(settings) {}

PanelHost::~PanelHost() {
  close();
}

void PanelHost::close() {
  // Panels hold the callback object until they go.
  panels_.clear();
  callback_.reset();
  fetched_ = FetchedPPD();
}

bool PanelHost::open(const PrinterChoice& printer, std::string* error) {
  close();
  std::string ppdPath = printer.ppdPath;
  FetchedPPD fetched;
  if (printer.queue && ppdPath.empty()) {
    fetched = fetchQueuePPD(*printer.queue, error);
    if (!fetched.valid()) return false;
    ppdPath = fetched.path();
  }
  PPDFile ppd = openPPDFile(ppdPath, error);
  if (!ppd) return false;
  platform::Printer current{printer.printerId, printer.deviceURI};
  auto callback = std::make_unique<HostCallback>(settings_, std::move(ppd), std::move(current));
  std::optional<platform::PDEPanelList> panels =
      plugin_->principal()->PDEPanelsForType(platform::kPDEPrinterModulePanelType, callback.get());
  if (!panels || panels->empty()) {
    *error = "the plug-in offers no panel for the printer-module panel type";
    return false;
  }
  printer_ = printer;
  fetched_ = std::move(fetched);
  callback_ = std::move(callback);
  panels_ = std::move(*panels);
  // Before any restore, so that a printer new to these settings shows its
  // queue's saved defaults.
  seedFromQueueDefaults(*this);
  return true;
}

}  // namespace ZR_NS::host
