// The current printer's panel settings and the queue's defaults in
// lpoptions: saving the settings as the defaults, starting a printer that
// the print settings know nothing of from them, and going back to them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/panel_host.h"

namespace ZR_NS::host {

// The print setting under which the panel keeps one dictionary per printer.
inline constexpr const char* kModelDictionaryKey = "ZR450-9Mono";

// The choices of one job that Save as Defaults never stores, so that a
// later plain lp job does not inherit them (no other dialog saves them):
// copies, the page list, odd or even pages, reverse order. What was in
// lpoptions for them before stays.
inline constexpr const char* kPerJobOptions[] = {"copies", "page-ranges", "page-set",
                                                 "outputorder"};
bool isPerJobOption(std::string_view name);

// The settings the panels own: every keyword they support and the
// keyword's "Custom" and "CustomFilename" companions.
std::vector<std::string> panelOptionNames(const PanelHost& panels);

// The panels save and are asked to print, as a print asks them, so that
// the defaults give the job that Print gives; then their plain settings
// become the queue's options in lpoptions (every other line and option
// kept), for the queue or for the instance the printer is. False with a
// message when the printer is no CUPS queue, a panel answers no, or
// lpoptions cannot be written whole (it is then as it was). jobOptions (the
// dialog's own, may be empty) are written with them, but for the per-job
// ones above; a printer without the panel saves those alone.
bool saveQueueDefaults(PanelHost& panels, std::string* error);
bool saveQueueDefaults(PanelHost& panels, const JobOptions& jobOptions, std::string* error);

// When the print settings hold nothing for the current printer, fills its
// dictionary with the queue's options, so that a restore shows them.
// Nothing for a printer that is no CUPS queue.
void seedFromQueueDefaults(PanelHost& panels);

// Drops the current printer's dictionary and its plain settings, seeds it
// from the queue's options and has every panel restore: the controls show
// the queue's defaults (else the PPD's) and the rules run again. False
// with the panel's message when a panel answers no to the restore.
bool resetToQueueDefaults(PanelHost& panels, std::string* error);

}  // namespace ZR_NS::host
