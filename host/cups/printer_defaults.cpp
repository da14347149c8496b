/*
 * Carries option values between the panels' settings and the queue's stored options. Saving
 * filters the prepared settings by panelOptionNames and adds the dialog's own options; seeding
 * reads those same names back into the printer's dictionary, and only when nothing is held there.
 * Resetting clears first, then seeds, then has the panels restore, and depends on that order.
 */
#include "host/cups/printer_defaults.h"

#include <algorithm>

#include "host/cups/job_options.h"
#include "host/cups/lpoptions.h"

namespace ZR_NS::host {

namespace {

using platform::Value;
using platform::ValueRef;

// The model dictionary, when the settings hold one.
ValueRef modelDictionary(const PanelHost& panels) {
  // Null stands for both a missing value and one of another type; holdsNothingFor tells them
  // apart.
  ValueRef model = panels.settings()->getValue(kModelDictionaryKey);
  return platform::isValid(model, Value::Type::Dictionary) ? model : nullptr;
}

bool holdsNothingFor(const PanelHost& panels) {
  ValueRef stored = panels.settings()->getValue(kModelDictionaryKey);
  if (!stored) return true;
  // Something else under the panel's key is not ours to replace.
  if (!stored->isDictionary()) return false;
  ValueRef printer = stored->get(panels.printer().printerId);
  // An empty dictionary counts as nothing, but an entry that is not a dictionary counts as held,
  // so seeding leaves it alone.
  return !printer || (printer->isDictionary() && printer->count() == 0);
}

}  // namespace

bool isPerJobOption(std::string_view name) {
  for (const char* perJob : kPerJobOptions) {
    if (sameCupsName(name, perJob)) return true;
  }
  return false;
}

std::vector<std::string> panelOptionNames(const PanelHost& panels) {
  std::vector<std::string> names;
  for (const auto& panel : panels.panels()) {
    for (const auto& key : panel->supportedPPDOptionKeys()) {
      for (const char* suffix : {"", kCustomSuffix, kCustomFilenameSuffix}) {
        std::string name = key + suffix;
        // Two panels may support the same keyword; its name is kept once, at the place it was
        // first met.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      }
    }
  }
  return names;
}

bool saveQueueDefaults(PanelHost& panels, std::string* error) {
  return saveQueueDefaults(panels, {}, error);
}

bool saveQueueDefaults(PanelHost& panels, const JobOptions& jobOptions, std::string* error) {
  const std::optional<std::string>& queue = panels.printer().queue;
  if (!queue) {
    *error = "the printer " + panels.printer().printerId +
             " is no CUPS queue, so it has no defaults to save (choose a queue with --printer)";
    return false;
  }
  // Saved as a print would send them: under a Quick Color preset the
  // advanced values are the preset's, not what the hidden pop-ups held.
  if (!panels.prepareForPrint(error)) {
    *error = "cannot save the defaults of " + *queue + ": " + *error;
    return false;
  }
  const std::vector<std::string> names = panelOptionNames(panels);
  JobOptions options;
  for (auto& option : jobOptionsFromSettings(*panels.settings(), panels.ppd())) {
    // The settings can yield options no panel owns; those are left out, so they do not become
    // defaults of the queue.
    if (std::find(names.begin(), names.end(), option.first) != names.end()) {
      options.push_back(std::move(option));
    }
  }
  for (const auto& option : jobOptions) {
    if (!isPerJobOption(option.first)) options.push_back(option);
  }
  return writeQueueOptions({*queue, panels.printer().instance}, options, error);
}

void seedFromQueueDefaults(PanelHost& panels) {
  const std::optional<std::string>& queue = panels.printer().queue;
  if (!queue || !holdsNothingFor(panels)) return;
  const JobOptions options = readQueueOptions({*queue, panels.printer().instance},
                                              panelOptionNames(panels), panels.queueAnswers());
  // Returning before the model dictionary is made leaves the settings untouched when the queue has
  // no options to give.
  if (options.empty()) return;
  ValueRef model = modelDictionary(panels);
  // Missing here means the key was unset: holdsNothingFor has already turned away a value that is
  // not a dictionary, so nothing is overwritten.
  if (!model) {
    model = Value::dictionary();
    panels.settings()->setValue(kModelDictionaryKey, model);
  }
  ValueRef printer = Value::dictionary();
  for (const auto& [name, value] : options) printer->set(name, Value::string(value));
  model->set(panels.printer().printerId, printer);
}

bool resetToQueueDefaults(PanelHost& panels, std::string* error) {
  // Has to come before the seeding, which does nothing while the printer's dictionary still has
  // entries.
  if (ValueRef model = modelDictionary(panels)) model->remove(panels.printer().printerId);
  for (const auto& name : panelOptionNames(panels)) panels.settings()->setValue(name, nullptr);
  seedFromQueueDefaults(panels);
  // A refusal comes after the old settings were dropped; they are not put back.
  return panels.restorePanels(error);
}

}  // namespace ZR_NS::host
