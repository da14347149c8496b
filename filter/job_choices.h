// What the panel's Print would send for a job's choices: the rules that set
// a value, then the Quick Color preset (unless it is "Custom") with the
// economy overrides, over the choices the job carries. Works on the PPD's
// choices by keyword, so a job from any client ends with the choices a print
// from the panel gives.
#pragma once

#include <cups/ppd.h>

#include <map>
#include <string>

#include "platform/names.h"

namespace ZR_NS {

// Option keyword to choice keyword.
using JobChoices = std::map<std::string, std::string>;

// The job's choice of each of the panel's options the PPD has: `sent` where
// it names a choice of the option, else the choice marked in the PPD.
JobChoices panelChoicesOf(ppd_file_t* ppd, const JobChoices& sent);

// The choices after the rules that set a value and the preset, for the
// panel's options; options the PPD lacks and positions beyond an option's
// choices are left as they were. `setByPanel`, when given, receives the
// options the rules and the preset set, with their final choices: the ones
// whose code a job must carry as given here.
JobChoices finalPanelChoices(ppd_file_t* ppd, JobChoices choices, JobChoices* setByPanel = nullptr);

}  // namespace ZR_NS
