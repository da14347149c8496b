#include "host/cups/print_job.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/cups/job_file.h"
#include "host/cups/job_options.h"
#include "host/cups/printable_file.h"
#include "host/host_texts.h"
#include "platform/os/files.h"

namespace ZR_NS::host {

bool printWithPanels(PanelHost& panels, const std::string& file, const JobOptions& dialogOptions,
                     PrintOutcome* outcome, std::string* error) {
  if (!panels.isOpen()) {
    *error = "no printer is open";
    return false;
  }
  if (file.empty()) {
    *error = "no file to print was given";
    return false;
  }
  // The client library opens the file only once the scheduler made the job:
  // a folder left an empty job behind, and a FIFO could block the dialog.
  if (!platform::openForReading(file).valid()) {
    const std::string why =
        access(file.c_str(), R_OK) == 0 ? "it is no regular file" : std::strerror(errno);
    *error = "cannot read the file to print " + file + ": " + why;
    return false;
  }
  if (!checkFileCanBePrinted(file, error)) return false;
  if (!panels.prepareForPrint(error)) return false;
  JobOptions options = jobOptionsFromSettings(*panels.settings(), panels.ppd());
  for (const auto& [name, value] : dialogOptions) setJobOption(&options, name, value);
  // The pages chosen, as the user counts them, whatever the filters count.
  JobFile sent;
  if (!prepareJobFile(file, &options, &sent, error)) return false;
  const std::string& queue = panels.printer().jobQueue();
  const int job = submitJob(queue, sent.path(), platform::pathFileName(file), options, error);
  if (job <= 0) return false;
  outcome->job = job;
  outcome->options = std::move(options);
  if (auto dest = cupsDestinationNamed(queue)) {
    outcome->queueState = dest->state;
    if (dest->state == QueueState::Stopped) {
      outcome->notice = hostTextUtf8(HostText::StoppedNotice, queue);
    }
  }
  return true;
}

}  // namespace ZR_NS::host
