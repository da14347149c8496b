/*
 * Runs a print in a fixed order: check the panels and the file, save the panels, ask their
 * consent, then submit. The outcome is written only once the scheduler has given a job number.
 */
#include "print_job.h"

#include <unistd.h>

#include "job_options.h"
#include "platform/files.h"

namespace ZR_NS::host {

bool printWithPanels(PanelHost& panels, const std::string& file, int copies, PrintOutcome* outcome,
                     std::string* error) {
  if (panels.panels().empty()) {
    *error = "no panel is open for the printer";
    return false;
  }
  if (file.empty() || access(file.c_str(), R_OK) != 0) {
    *error = "cannot read the file to print: " + (file.empty() ? std::string("(none)") : file);
    return false;
  }
  // All panels save before the first is asked, and a failed save does not stop the print.
  for (const auto& panel : panels.panels()) {
    std::string ignored;
    panel->saveValuesAndReturnError(&ignored);
  }
  for (const auto& panel : panels.panels()) {
    if (!panel->shouldPrint()) {
      *error = "the panel " + panel->panelName() + " stopped the print";
      return false;
    }
  }
  // Read after the saves, so that the options hold what the panels just stored.
  JobOptions options = jobOptionsFromSettings(*panels.settings(), panels.ppd());
  // One copy or fewer sends no option.
  if (copies > 1) options.emplace_back(kCopiesOption, std::to_string(copies));
  const int job =
      submitJob(panels.printer().jobQueue(), file, platform::pathFileName(file), options, error);
  if (job <= 0) return false;
  outcome->job = job;
  outcome->options = std::move(options);
  return true;
}

}  // namespace ZR_NS::host
