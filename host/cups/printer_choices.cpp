/*
 * Builds the printers a dialog can offer from the command-line options and the scheduler's answer,
 * and picks the entry to open with. askSchedulerAtStart takes a small snapshot of the queues;
 * printerChoices turns that snapshot into entries, the command-line printer ahead of the queues,
 * and asks preselectedQueue which one to select. Both go through commandLineOffered, so the list
 * and the preselection agree on whether the command-line printer is there.
 */
#include "host/cups/printer_choices.h"

#include "host/host_texts.h"
#include "platform/os/files.h"
#include "platform/os/utf8_text.h"

namespace ZR_NS::host {

namespace {

constexpr const char* kDescriptionSeparator = " — ";
// The bytes of a queue's status message its pop-up entry shows.
constexpr size_t kLongestListedMessage = 80;

// Idle leaves the switch to share the last return, which also serves a value outside the
// enumerators.
HostText stateText(QueueState state) {
  switch (state) {
    case QueueState::Processing:
      return HostText::StateProcessing;
    case QueueState::Stopped:
      return HostText::StateStopped;
    case QueueState::Idle:
      break;
  }
  return HostText::StateIdle;
}

// The command-line printer is offered when its options were given, for the
// demo, and when CUPS has no queue.
bool commandLineOffered(const HostOptions& options, const SchedulerQueues& scheduler) {
  // preselectedQueue relies on the empty test here: once this answers false, dests has a first
  // element.
  return options.ppdGiven || scheduler.dests.empty() || options.mode == Mode::Demo;
}

}  // namespace

SchedulerQueues askSchedulerAtStart(const HostOptions& options) {
  return askSchedulerAtStart(options, threadScheduler());
}

SchedulerQueues askSchedulerAtStart(const HostOptions& options, SchedulerConnection& scheduler) {
  SchedulerQueues s;
  s.where = scheduler.address();
  s.address = s.where.text();
  std::optional<Destination> first = options.printer ? destinationNamed(scheduler, *options.printer)
                                                     : defaultDestination(scheduler);
  // When --printer names a queue that is not found, dests stays empty and no list is asked for;
  // printerChoices then reports the name instead of opening another queue.
  if (first) {
    s.dests.push_back(std::move(*first));
    s.complete = false;
  } else if (!options.printer && scheduler.isOpen()) {
    // Without a default the first queue of the list opens.
    listDestinations(scheduler, &s.dests);
  }
  // Read after the requests, so it tells how the connection stands once they have been tried.
  s.reachable = scheduler.isOpen();
  return s;
}

// Leaves queue unset, which marks the entry as no CUPS queue; completeDeviceURI returns at once
// for it.
PrinterChoice commandLinePrinter(const HostOptions& options) {
  PrinterChoice p;
  p.label = options.printerId + " (" + platform::pathFileName(options.ppd) + ")";
  p.ppdPath = options.ppd;
  p.printerId = options.printerId;
  p.deviceURI = options.deviceURI;
  return p;
}

std::string queueLabel(const Destination& dest) {
  std::string label = dest.text();
  // A description that only repeats the name is dropped: name and info "Plain" with location "Room
  // 2" give "Plain — Room 2".
  std::string description = dest.info == dest.name ? std::string() : dest.info;
  if (!dest.location.empty()) {
    description += (description.empty() ? "" : ", ") + dest.location;
  }
  if (!description.empty()) label += kDescriptionSeparator + description;
  std::string marks;
  if (dest.isDefault) marks = hostTextUtf8(HostText::DefaultMark) + ", ";
  // The message follows the state directly, after a colon, so it has to be added before the mark
  // for a queue that takes no jobs.
  marks += hostTextUtf8(stateText(dest.state));
  // What the printer says of itself, as other dialogs list it; a long
  // message is cut (the status under the pop-up has it whole).
  if (!dest.status.message.empty()) {
    const std::string& message = dest.status.message;
    const size_t cut = platform::utf8PrefixLength(message, kLongestListedMessage);
    // The ellipsis appears only when the cut fell short of the whole message, and its bytes come
    // on top of the limit.
    marks += ": " + message.substr(0, cut) + (cut < message.size() ? "…" : "");
  }
  if (!dest.accepting) marks += ", " + hostTextUtf8(HostText::NotAccepting);
  return label + " (" + marks + ")";
}

PrinterChoice queuePrinter(const Destination& dest) {
  PrinterChoice p;
  p.label = queueLabel(dest);
  p.queue = dest.name;
  p.instance = dest.instance;
  // The id carries the instance too, so two instances of one queue have different ids.
  p.printerId = dest.text();
  p.deviceURI = dest.deviceURI;
  p.state = dest.state;
  p.accepting = dest.accepting;
  p.isDefault = dest.isDefault;
  p.status = dest.status;
  return p;
}

std::optional<std::string> preselectedQueue(const HostOptions& options,
                                            const SchedulerQueues& scheduler) {
  const std::vector<Destination>& dests = scheduler.dests;
  if (options.printer) {
    // Nothing here means "not found" as well; printerChoices tells the two apart by testing
    // reachable itself.
    if (!scheduler.reachable) return std::nullopt;
    const DestinationName wanted = DestinationName::fromText(*options.printer);
    for (const auto& dest : dests) {
      if (dest.destination().matches(wanted)) return dest.text();
    }
    return std::nullopt;
  }
  if (commandLineOffered(options, scheduler)) return std::nullopt;
  for (const auto& dest : dests) {
    if (dest.isDefault) return dest.text();
  }
  // Safe to take the front: an empty list has already returned through commandLineOffered.
  return dests.front().text();
}

// On failure *choices is not to be relied on: it is empty when the scheduler is unreachable, but
// already filled when the named queue is missing.
bool printerChoices(const HostOptions& options, const SchedulerQueues& scheduler,
                    std::vector<PrinterChoice>* choices, size_t* preselected, std::string* error) {
  choices->clear();
  *preselected = 0;
  if (options.printer && !scheduler.reachable) {
    *error = hostTextUtf8(HostText::NoScheduler, scheduler.address) + ", so the CUPS queue " +
             *options.printer + " cannot be opened";
    return false;
  }
  if (commandLineOffered(options, scheduler)) {
    PrinterChoice p = commandLinePrinter(options);
    if (!scheduler.reachable) {
      p.missingScheduler = scheduler.address;
      p.label += kDescriptionSeparator + hostTextUtf8(HostText::FileOnly) + ": " +
                 hostTextUtf8(HostText::NoScheduler, scheduler.address);
    }
    choices->push_back(std::move(p));
  }
  for (const auto& dest : scheduler.dests) choices->push_back(queuePrinter(dest));
  const std::optional<std::string> queue = preselectedQueue(options, scheduler);
  if (options.printer && !queue) {
    *error = "there is no CUPS queue named " + *options.printer;
    return false;
  }
  // Searched by name because the command-line printer shifts the queues by one: with --ppd and
  // --printer B the entries are the command line's, then B, and *preselected becomes 1. Without a
  // queue it stays 0, where the command-line printer is.
  for (size_t at = 0; queue && at < choices->size(); ++at) {
    if ((*choices)[at].destinationText() == queue) {
      *preselected = at;
      break;
    }
  }
  return true;
}

// Asks the scheduler only for a queue whose URI is unset; if the queue is not found, the URI stays
// unset.
void completeDeviceURI(PrinterChoice* printer) {
  if (!printer->queue || printer->deviceURI) return;
  if (auto dest = cupsDestinationNamed(*printer->queue)) printer->deviceURI = dest->deviceURI;
}

}  // namespace ZR_NS::host
