/*
 * Holds one printer's panel session at a time: it obtains the PPD from a path, a prefetch or the
 * scheduler, puts it with the settings into a callback object, and asks the plug-in for panels on
 * that object. An open builds all of this in locals and moves it into the members last, so a
 * failed open leaves neither callback nor panels behind. A prefetch is filled without a lock on
 * its own thread, so its results are read only after that thread is joined. Restoring and
 * preparing a print walk the panels of the last open and succeed at once when there are none.
 */
#include "host/panel_host.h"

#include "host/cups/lpoptions.h"
#include "host/cups/panel_model.h"
#include "host/cups/ppd_loading.h"
#include "host/cups/ppd_localize.h"
#include "host/cups/printer_defaults.h"

namespace ZR_NS::host {

namespace {

platform::PPDHandle openLocalizedPPD(const std::string& path, std::string* error) {
  platform::PPDHandle ppd = openPPDFile(path, error);
  if (ppd) localizePPD(ppd.get());
  return ppd;
}

// With why "disk full" the text ends "could not save its values: disk full"; an empty why leaves
// out the colon.
std::string refusal(platform::PDEPanel* panel, const char* what, const std::string& why) {
  std::string message = "the panel " + panel->panelName() + " " + what;
  return why.empty() ? message : message + ": " + why;
}

}  // namespace

bool restorePanel(platform::PDEPanel* panel, std::string* error) {
  std::string why;
  if (panel->restoreValuesAndReturnError(&why)) return true;
  *error = refusal(panel, "could not restore its values", why);
  return false;
}

bool savePanel(platform::PDEPanel* panel, std::string* error) {
  std::string why;
  if (panel->saveValuesAndReturnError(&why)) return true;
  *error = refusal(panel, "could not save its values", why);
  return false;
}

bool panelAgreesToPrint(platform::PDEPanel* panel, std::string* error) {
  if (panel->shouldPrint()) return true;
  *error = refusal(panel, "stopped the print", {});
  return false;
}

PanelHost::PanelHost(LoadedPlugin* plugin, platform::PrintSettings* settings)
    : plugin_(plugin), settings_(settings) {}

PanelHost::~PanelHost() {
  // Destroying a std::thread that is still joinable ends the process, so a prefetch that no open
  // took is waited for here.
  if (prefetch_ && prefetch_->fetching.joinable()) prefetch_->fetching.join();
  close();
}

void PanelHost::fetchAhead(SchedulerConnection& scheduler, Prefetch* p) {
  const DestinationName dest = DestinationName::fromText(p->queue);
  p->taken.file = fetchQueuePPD(scheduler, dest.queue, &p->error, &p->hasNone);
  // Read here too: libcups keeps a parse's error to the thread it ran on.
  if (p->taken.file.valid()) p->taken.ppd = openLocalizedPPD(p->taken.file.path(), &p->error);
  // Parsed, the copy goes at once: a signal that ends the session later
  // finds nothing of it in the temporary folder.
  if (p->taken.ppd) p->taken.file = FetchedPPD();
  // The options are asked for the whole destination, instance included; the PPD and the
  // capabilities go by the queue name alone.
  p->answers.options = readAllQueueOptions(scheduler, dest);
  p->answers.capabilities = queueCapabilities(scheduler, dest.queue);
}

void PanelHost::adoptPrefetch(std::unique_ptr<Prefetch> prefetch) {
  // The old thread still writes into the old Prefetch, so it must end before the assignment frees
  // that object.
  if (prefetch_ && prefetch_->fetching.joinable()) prefetch_->fetching.join();
  prefetch_ = std::move(prefetch);
}

std::optional<PanelHost::Prefetched> PanelHost::takePrefetched(const std::string& queue,
                                                               std::string* error, bool* hasNone) {
  if (!prefetch_) return std::nullopt;
  // Taken once, by the first open: another queue's is dropped.
  const std::unique_ptr<Prefetch> prefetch = std::move(prefetch_);
  prefetch->fetching.join();
  // "Q/INSTANCE" does not match "Q"; on a mismatch *error and *hasNone stay untouched and the
  // caller fetches anew.
  if (prefetch->queue != queue) return std::nullopt;
  *error = prefetch->error;
  *hasNone = prefetch->hasNone;
  // open() has called close() before this, which would otherwise drop these answers again.
  answers_ = std::move(prefetch->answers);
  return std::move(prefetch->taken);
}

void PanelHost::close() {
  answers_.reset();
  // Panels hold the callback object until they go.
  panels_.clear();
  callback_.reset();
}

bool PanelHost::open(const PrinterChoice& printer, std::string* error) {
  close();
  std::string ppdPath = printer.ppdPath;
  FetchedPPD fetched;
  platform::PPDHandle ppd;
  // A given PPD path wins over the queue: nothing is fetched then, and a waiting prefetch stays
  // untaken.
  if (printer.queue && ppdPath.empty()) {
    bool hasNone = false;
    std::optional<Prefetched> taken = takePrefetched(*printer.destinationText(), error, &hasNone);
    if (!taken) taken = Prefetched{fetchQueuePPD(*printer.queue, error, &hasNone), nullptr};
    fetched = std::move(taken->file);
    ppd = std::move(taken->ppd);
    // A driverless or raw queue has no PPD and still prints.
    if (!ppd && !fetched.valid() && !hasNone) return false;
    // Reached with a file just fetched, or one the prefetch could not parse; the parse below then
    // runs on this thread.
    if (!ppd) ppdPath = fetched.path();
  }
  if (!ppdPath.empty() && !ppd) {
    ppd = openLocalizedPPD(ppdPath, error);
    if (!ppd) return false;
  }
  // The fetched copy is parsed: it goes now rather than with the session.
  fetched = FetchedPPD();
  // Decided before the handle is moved into the callback, after which ppd is null.
  const bool served = isPanelPPD(ppd.get());
  platform::Printer current{printer.printerId, printer.deviceURI};
  auto callback = std::make_unique<HostCallback>(settings_, std::move(ppd), std::move(current));
  // Declared after callback, so on an early return the panels are destroyed first.
  platform::PDEPanelList panels;
  if (served) {
    std::optional<platform::PDEPanelList> offered = plugin_->principal()->PDEPanelsForType(
        platform::kPDEPrinterModulePanelType, callback.get());
    if (!offered || offered->empty()) {
      *error = "the plug-in offers no panel for the printer-module panel type";
      return false;
    }
    panels = std::move(*offered);
  }
  printer_ = printer;
  callback_ = std::move(callback);
  panels_ = std::move(panels);
  // Before any restore, so that a printer new to these settings shows its
  // queue's saved defaults.
  if (served) seedFromQueueDefaults(*this);
  return true;
}

bool PanelHost::restorePanels(std::string* error) {
  for (const auto& panel : panels_) {
    if (!restorePanel(panel.get(), error)) return false;
  }
  return true;
}

bool PanelHost::prepareForPrint(std::string* error) {
  // Two passes: with panels A and B the order is save A, save B, ask A, ask B. If B fails to save,
  // A's values stay saved and no panel is asked.
  for (const auto& panel : panels_) {
    if (!savePanel(panel.get(), error)) return false;
  }
  for (const auto& panel : panels_) {
    if (!panelAgreesToPrint(panel.get(), error)) return false;
  }
  return true;
}

std::string PanelHost::noPanelReason() const {
  // Asked first because close() leaves printer_ as it was, so its name alone does not show that a
  // printer is open.
  if (!isOpen()) return "no printer is open";
  if (!panels_.empty()) return {};
  const std::string& name = printer_.queue ? *printer_.queue : printer_.ppdPath;
  if (!ppd()) return "the printer " + name + " has no PPD, so no Color Options panel";
  return "the printer " + name + " is no ZR450-9: its PPD gets no Color Options panel";
}

}  // namespace ZR_NS::host
