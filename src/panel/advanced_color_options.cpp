/*
 * Runs the advanced color face on top of FaceView: a fixed list of control specs goes to the base
 * class, and the overrides here fill the controls, apply presets and move choices to and from the
 * settings. The menu, preset and summary methods work on ctrlTable and do nothing while it is
 * null, so the control table has to exist before they have an effect. Most of the work is handed
 * on to PDECommon, to the quick color functions or to the base; only the tab choice and the launch
 * of the download manager are worked out here.
 */
#include "panel/advanced_color_options.h"

#include <cstring>

#include "option_model/control_names.h"
#include "option_model/pde_common.h"
#include "panel/quick_color_presets.h"
#include "platform/os/launch_services.h"
#include "platform/ui/notice.h"

namespace ZR_NS {

namespace {

// Pop-ups first (the order of the advanced keywords and summary lines), then
// the tab view, the labels and the buttons.
constexpr FaceControlSpec kAdvancedControls[] = {
    /*  0 */ optionControl("menu_iRGBSource", "RGB Source:", "Image RGB Source", kFlagRGBSource),
    /*  1 */
    optionControl("menu_iRGBIntent", "RGB Intent:", "Image RGB Intent"),
    /*  2 */
    optionControl("menu_iRGBGrayTreatment", "RGB Gray Treatment:", "Image RGB Gray Treatment"),
    /*  3 */
    optionControl("menu_iDestinationProfile", "Destination Profile:", "Image Destination Profile",
                  kFlagDestination),
    /*  4 */
    optionControl("menu_iHalftone", "Halftone:", "Image Halftone"),
    /*  5 */
    optionControl("menu_iEdgeEnhancement", "EdgeEnhance:", "Image EdgeEnhance"),
    /*  6 */
    optionControl("menu_tRGBSource", "RGB Source:", "Text RGB Source", kFlagRGBSource),
    /*  7 */
    optionControl("menu_tRGBIntent", "RGB Intent:", "Text RGB Intent"),
    /*  8 */
    optionControl("menu_tRGBGrayTreatment", "RGB Gray Treatment:", "Text RGB Gray Treatment"),
    /*  9 */
    optionControl("menu_tDestinationProfile", "Destination Profile:", "Text Destination Profile",
                  kFlagDestination),
    /* 10 */
    optionControl("menu_tHalftone", "Halftone:", "Text Halftone"),
    /* 11 */
    optionControl("menu_tEdgeEnhancement", "EdgeEnhance:", "Text EdgeEnhance"),
    /* 12 */
    optionControl("menu_gRGBSource", "RGB Source:", "Graphics RGB Source", kFlagRGBSource),
    /* 13 */
    optionControl("menu_gRGBIntent", "RGB Intent:", "Graphics RGB Intent"),
    /* 14 */
    optionControl("menu_gRGBGrayTreatment", "RGB Gray Treatment:", "Graphics RGB Gray Treatment"),
    /* 15 */
    optionControl("menu_gDestinationProfile",
                  "Destination Profile:", "Graphics Destination Profile", kFlagDestination),
    /* 16 */
    optionControl("menu_gHalftone", "Halftone:", "Graphics Halftone"),
    /* 17 */
    optionControl("menu_gEdgeEnhancement", "EdgeEnhance:", "Graphics EdgeEnhance"),
    /* 18 */
    optionControl("menu_sSimulationProfile", "Simulation Profile:", "Simulation Profile",
                  kFlagSimulation),
    /* 19 */
    optionControl("menu_sMatchPaperColor", "Match Paper Color:", "Match Paper Color"),
    /* 20 */
    optionControl("menu_sCMYKGrayTreatment", "CMYK Gray Treatment:", "CMYK Gray Treatment"),
    /* 21 */ {"tab_SwitchVew", kKindTabView, "", "Image", nullptr, "", kFlagNone},
    /* 22 */ {"text_iRGBSource", kKindLabel, "", "RGB Source:", nullptr, "", kFlagNone},
    /* 23 */ {"text_iRGBIntent", kKindLabel, "", "RGB Intent:", nullptr, "", kFlagNone},
    /* 24 */
    {"text_iRGBGrayTreatment", kKindLabel, "", "RGB Gray Treatment:", nullptr, "", kFlagNone},
    /* 25 */
    {"text_iDestinationProfile", kKindLabel, "", "Destination Profile:", nullptr, "", kFlagNone},
    /* 26 */ {"text_iHalftone", kKindLabel, "", "Halftone:", nullptr, "", kFlagNone},
    /* 27 */ {"text_iEdgeEnhancement", kKindLabel, "", "EdgeEnhance:", nullptr, "", kFlagNone},
    /* 28 */ {"text_tRGBSource", kKindLabel, "", "RGB Source:", nullptr, "", kFlagNone},
    /* 29 */ {"text_tRGBIntent", kKindLabel, "", "RGB Intent:", nullptr, "", kFlagNone},
    /* 30 */
    {"text_tRGBGrayTreatment", kKindLabel, "", "RGB Gray Treatment:", nullptr, "", kFlagNone},
    /* 31 */
    {"text_tDestinationProfile", kKindLabel, "", "Destination Profile:", nullptr, "", kFlagNone},
    /* 32 */ {"text_tHalftone", kKindLabel, "", "Halftone:", nullptr, "", kFlagNone},
    /* 33 */ {"text_tEdgeEnhancement", kKindLabel, "", "EdgeEnhance:", nullptr, "", kFlagNone},
    /* 34 */ {"text_gRGBSource", kKindLabel, "", "RGB Source:", nullptr, "", kFlagNone},
    /* 35 */ {"text_gRGBIntent", kKindLabel, "", "RGB Intent:", nullptr, "", kFlagNone},
    /* 36 */
    {"text_gRGBGrayTreatment", kKindLabel, "", "RGB Gray Treatment:", nullptr, "", kFlagNone},
    /* 37 */
    {"text_gDestinationProfile", kKindLabel, "", "Destination Profile:", nullptr, "", kFlagNone},
    /* 38 */ {"text_gHalftone", kKindLabel, "", "Halftone:", nullptr, "", kFlagNone},
    /* 39 */ {"text_gEdgeEnhancement", kKindLabel, "", "EdgeEnhance:", nullptr, "", kFlagNone},
    /* 40 */
    {"text_sSimulationProfile", kKindLabel, "", "Simulation Profile:", nullptr, "", kFlagNone},
    /* 41 */
    {"text_sMatchPaperColor", kKindLabel, "", "Match Paper Color:", nullptr, "", kFlagNone},
    /* 42 */
    {"text_sCMYKGrayTreatment", kKindLabel, "", "CMYK Gray Treatment:", nullptr, "", kFlagNone},
    /* 43 */
    {"button_ManageProfile", kKindPushButton, "", "Management Profile", nullptr, "", kFlagNone},
    /* 44 */
    {"button_DownloadManager", kKindPushButton, "", "Download Manager", nullptr, "", kFlagNone},
    /* 45 */
    {"button_HideAdvancedOptions", kKindPushButton, "", "Hide Advanced Options", nullptr, "",
     kFlagNone},
};

constexpr int32_t kImageTab = 0;

// Ties an action name to the method that handles it. The name includes the trailing colon, and
// performAction searches this table only, so a new action of this class needs a row here.
constexpr platform::ActionEntry<AdvancedColorOptions> kAdvancedActions[] = {
    {"downloadManagerButton:", &AdvancedColorOptions::downloadManagerButton},
};

}  // namespace

// The span points at a constant array with static storage, so it stays valid for the whole run and
// callers own nothing.
std::span<const FaceControlSpec> advancedColorOptionsDescription() {
  return kAdvancedControls;
}

AdvancedColorOptions::AdvancedColorOptions(QWidget* widget) : FaceView(widget, kAdvancedControls) {}

// Looked up by name on each call; the string must stay equal to the name in row 21 of the table.
// createPDEControlTable tests the result for null before using it.
platform::TabView* AdvancedColorOptions::tab_SwitchVew() const {
  return outletAs<platform::TabView>("tab_SwitchVew");
}

// The base step comes first, then the tab is set. Running this again goes back to the image tab,
// whatever tab was showing.
void AdvancedColorOptions::createPDEControlTable() {
  FaceView::createPDEControlTable();
  // Each new panel opens the advanced face on its image tab.
  if (platform::TabView* tabs = tab_SwitchVew()) tabs->selectTabViewItemAtIndex(kImageTab);
}

// The PPD's choices must go in before the profiles. commonSyncTicketFromPane takes any index from
// the choice count upwards as a profile: with 5 choices, index 5 gives 5 - 5 + 1 = profile 1, and
// commonSyncPaneFromTicket turns 1 back into 5 + 1 - 1 = 5. Profiles placed earlier would shift
// both mappings.
void AdvancedColorOptions::createPDEItemForPPDKey() {
  if (ctrlTable == nullptr) return;
  PDECommon::commonBuildPDEItem(ctrlTable, ppd);
  PDECommon::commonAddMenuFromProfilePlist(ctrlTable);
}

void AdvancedColorOptions::changeItemAccodingQuickColor(int16_t preset, int16_t eco) {
  // The ZR_NS:: prefix is needed: inside the class the plain name finds this two-argument member
  // first and hides the free function that takes the table.
  if (ctrlTable != nullptr) ZR_NS::changeItemAccodingQuickColor(ctrlTable, preset, eco);
}

// Without a table, dict and order stay as they were, and the caller gets no status that tells this
// apart from an empty summary.
void AdvancedColorOptions::getSummaryItemAccodingQuickColor(int16_t preset, int16_t eco,
                                                            const platform::ValueRef& dict,
                                                            const platform::ValueRef& order) {
  if (ctrlTable != nullptr) {
    ZR_NS::getSummaryItemAccodingQuickColor(ctrlTable, preset, eco, dict, order);
  }
}

void AdvancedColorOptions::downloadManagerButton(platform::Object* /*sender*/) {
  char path[kDownloadManagerPathBytes] = {};
  // strncpy adds no end mark when the source fills the limit. Copying at most one byte less than
  // the zeroed buffer holds keeps the last byte zero, so a longer path is cut but still
  // terminated.
  std::strncpy(path, kDownloadManagerPath, sizeof path - 1);
  platform::FSRef ref;
  // A button that does nothing visible leaves the user guessing: say why.
  if (platform::FSPathMakeRef(path, &ref) != platform::kLSNoError ||
      platform::LSOpenFSRef(ref) != platform::kLSNoError) {
    // Reached when either step fails. The || stops after a failed path lookup, so LSOpenFSRef
    // never gets an unfilled ref. The text shows the full constant path, not the copy in the
    // buffer.
    platform::showNotice(localizedFormat(kDownloadManagerMissingKey, {kDownloadManagerPath}));
  }
}

// Goes from controls to settings; restoreChoicesFromSettings is the opposite direction.
void AdvancedColorOptions::saveChoicesToSettings() {
  setControlValueToTicket();
}

// Repeats the whole fill, PPD choices included, because the profile items have to follow them in
// each menu. Does nothing before the control table exists.
void AdvancedColorOptions::rebuildProfileMenus() {
  createPDEItemForPPDKey();
}

void AdvancedColorOptions::restoreChoicesFromSettings() {
  getControlValueFromTicket();
}

// Passes back dispatchAction's answer unchanged; the base class is not asked about an action that
// has no row in the table.
bool AdvancedColorOptions::performAction(std::string_view action, platform::Object* sender) {
  return platform::dispatchAction(this, kAdvancedActions, action, sender);
}

}  // namespace ZR_NS
