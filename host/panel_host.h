// The host side of one printer's panels: the callback object for the
// printer, the panels the plug-in answers for the printer-module panel type,
// and their end (panels first, then the callback and its PPD).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "host/cups/cups_printers.h"
#include "host/host_callback.h"
#include "host/plugin_loader.h"

namespace ZR_NS::host {

// The printer a dialog or script works on.
struct PrinterChoice {
  std::string label;                 // as the printer pop-up shows it
  std::optional<std::string> queue;  // the CUPS queue, when it is one
  // The queue's instance, when the printer is one (its options in lpoptions
  // are its own).
  std::optional<std::string> instance;
  std::string ppdPath;
  std::string printerId;
  std::optional<std::string> deviceURI;
  // A queue's state as the scheduler last told it.
  QueueState state = QueueState::Idle;
  bool accepting = true;
  bool isDefault = false;
  // Its message, reasons and supplies as the scheduler last told them.
  PrinterStatus status;
  // For the command-line printer when no scheduler answered: its address.
  std::optional<std::string> missingScheduler;

  // The queue a job goes to: the CUPS queue, else the printer id.
  const std::string& jobQueue() const { return queue ? *queue : printerId; }
  // "Q" or "Q/INSTANCE", whose options lpoptions holds; none for a printer
  // that is no CUPS queue.
  std::optional<std::string> destinationText() const {
    if (!queue) return std::nullopt;
    return DestinationName{*queue, instance}.text();
  }
};

// The host calls whose answer says whether the panel did as asked. Each
// answers false, with a message naming the panel and holding its own words
// in *error, when the panel answers no.
bool restorePanel(platform::PDEPanel* panel, std::string* error);
bool savePanel(platform::PDEPanel* panel, std::string* error);
bool panelAgreesToPrint(platform::PDEPanel* panel, std::string* error);

class PanelHost {
 public:
  PanelHost(LoadedPlugin* plugin, platform::PrintSettings* settings);
  ~PanelHost();
  PanelHost(const PanelHost&) = delete;
  PanelHost& operator=(const PanelHost&) = delete;

  // Ends the current panels and opens the printer: its PPD (a queue's is
  // fetched from CUPS; a queue may have none) and, when the PPD is one the
  // Color Options panel serves, the plug-in's panels. A printer of another
  // model opens without panels and prints with the host's job options only.
  // False with a message in *error when the PPD cannot be read or the
  // plug-in offers no panel for a printer it serves; nothing is open then.
  bool open(const PrinterChoice& printer, std::string* error);
  // A queue's PPD as fetched and, when it could be, read.
  struct Prefetched {
    FetchedPPD file;
    platform::PPDHandle ppd;
  };
  struct Prefetch {
    std::string queue;  // the destination: "Q" or "Q/INSTANCE"
    Prefetched taken;
    std::string error;
    bool hasNone = false;
    QueueAnswers answers;
    std::thread fetching;
  };
  // What open() would fetch for a queue (its PPD, read, and its options and
  // capabilities), fetched ahead by fetchAhead on the thread named fetching
  // (its end is the prefetch's end), so that the scheduler answers while
  // the window is built: the caller hands both over with adoptPrefetch
  // before the open(). Only CUPS runs there.
  static void fetchAhead(SchedulerConnection& scheduler, Prefetch* prefetch);
  void adoptPrefetch(std::unique_ptr<Prefetch> prefetch);
  // The options and capabilities fetched ahead for the queue open() opened
  // (null when none were): for the opening only, which drops them when done.
  const QueueAnswers* queueAnswers() const { return answers_ ? &*answers_ : nullptr; }
  void dropQueueAnswers() { answers_.reset(); }
  // Destroys the panels, then the callback object.
  void close();

  const platform::PDEPanelList& panels() const { return panels_; }
  platform::PDEPanel* panel(size_t i) const {
    return i < panels_.size() ? panels_[i].get() : nullptr;
  }
  // Sends restoreValuesAndReturnError: to every panel; false with the
  // message of the first that answers no (the later ones are not asked).
  bool restorePanels(std::string* error);
  // What a print asks first: every panel saves, then every panel is asked
  // shouldPrint, which under a Quick Color preset sets the advanced values
  // to the preset's and saves them. False with the message of the first
  // panel that answers no.
  bool prepareForPrint(std::string* error);

  const PrinterChoice& printer() const { return printer_; }
  // True when a printer is open (with or without panels).
  bool isOpen() const { return callback_ != nullptr; }
  // Why the open printer has no panel ("" when it has them).
  std::string noPanelReason() const;
  ppd_file_s* ppd() const { return callback_ ? callback_->ppdFile() : nullptr; }
  platform::PrintSettings* settings() const { return settings_; }
  LoadedPlugin* plugin() const { return plugin_; }

 private:
  LoadedPlugin* plugin_;
  platform::PrintSettings* settings_;
  // The prefetched PPD when it is that queue's (waiting for it; its answers
  // go to answers_), else nothing; a prefetch is taken by the first open only.
  std::optional<Prefetched> takePrefetched(const std::string& queue, std::string* error,
                                           bool* hasNone);

  PrinterChoice printer_;
  std::unique_ptr<Prefetch> prefetch_;
  std::optional<QueueAnswers> answers_;
  std::unique_ptr<HostCallback> callback_;
  platform::PDEPanelList panels_;
};

}  // namespace ZR_NS::host
