#include "panel/pde_plugin_interface.h"

#include "constraints/constraint_engine.h"
#include "dialogs/profile_control.h"
#include "option_model/background_discovery.h"
#include "option_model/control_conflicts.h"
#include "option_model/pde_common.h"
#include "panel/advanced_color_options.h"
#include "panel/color_options.h"
#include "panel/layout_classes.h"
#include "panel/pain_change_controller.h"
#include "panel/pde_plugin.h"
#include "panel/quick_color_presets.h"
#include "platform/ui/control_hints.h"
#include "profile_store/profile_file_snapshot.h"

namespace ZR_NS {

namespace {

constexpr platform::ActionEntry<PDEPlugInInterface> kPanelActions[] = {
    {"selectItem:", &PDEPlugInInterface::selectItem},
    {"constraints:", &PDEPlugInInterface::constraints},
};

// True for a sync that went through; otherwise the host hears why.
bool ticketSynced(int32_t status, const char* what, std::string* error) {
  if (status == kStatusOK) return true;
  if (error != nullptr) {
    *error = std::string("the print settings could not be ") + what + " (status " +
             std::to_string(status) + ")";
  }
  return false;
}

}  // namespace

PDEPlugInInterface::PDEPlugInInterface(platform::PDEPluginCallback* callback)
    : pdePluginCallbackObject(callback) {
  if (callback != nullptr) {
    setting = callback->printSettings();
    session = callback->printSession();
  }
  // The view starts a walk of a printer on the network: its library loads
  // on the worker meanwhile, while the layout is made, not with that start.
  if (walkedProtocol(PDECommon::commoniGetProtocol(session))) startLoadingWalkLibrary();
}

PDEPlugInInterface::~PDEPlugInInterface() {
  if (painChange != nullptr) painChange->deallocPDEControlTableEachView();
  userChanges_.reset();
  delete[] compTable;
  compTable = nullptr;
  // The layout's objects (faces, controller, window) go with the nib.
  nib_.reset();
}

const platform::Bundle* PDEPlugInInterface::resourceBundle() {
  if (const platform::Bundle* own = platform::Bundle::bundleForClass()) return own;
  return pluginBundle;
}

std::string PDEPlugInInterface::panelName() {
  const platform::Bundle* bundle = resourceBundle();
  return bundle != nullptr ? bundle->localizedStringForKey(kPanelNameKey, "", nullptr)
                           : std::string(kPanelNameKey);
}

std::string PDEPlugInInterface::panelKind() {
  return kPanelKind;
}

platform::View* PDEPlugInInterface::panelView() {
  // Each host call reads the profile list file once, however many menus and
  // stored choices ask for it.
  const ProfileFileReading reading;
  myLoad();
  // The printer is asked in the background; the menus just built show the
  // file as it was, and the profile window waits for the merge. The backup
  // is made even when there is no session to ask.
  PDECommon::commonStartProfilesFromMIB(session);
  return pdeMainView;
}

std::vector<std::string> PDEPlugInInterface::supportedPPDOptionKeys() {
  const ProfileFileReading reading;
  std::vector<std::string> keys;
  myLoad();
  if (painChange != nullptr) painChange->addPPDArrayEachView(&keys);
  return keys;
}

void PDEPlugInInterface::willShow() {
  if (isLoaded() && painChange != nullptr) painChange->ShowAdvancedToColorView();
}

bool PDEPlugInInterface::shouldHide() {
  return true;
}

bool PDEPlugInInterface::restoreValuesAndReturnError(std::string* error) {
  const ProfileFileReading reading;
  myLoad();
  if (painChange == nullptr) return true;
  if (onColorView != nullptr && onAdvancedView != nullptr) {
    painChange->defaultFromPPDInfoEachView();
  }
  int32_t status = kStatusOK;
  if (setting != nullptr && session != nullptr) {
    status = painChange->getControlValueFromTickettEachView();
  }
  if (isLoaded()) vColorPresetConstraints(compTable);
  showConflicts();
  return ticketSynced(status, "read", error);
}

bool PDEPlugInInterface::saveValuesAndReturnError(std::string* error) {
  const ProfileFileReading reading;
  int32_t status = kStatusOK;
  if (painChange != nullptr && onColorView != nullptr && onAdvancedView != nullptr &&
      setting != nullptr && session != nullptr) {
    status = painChange->setControlValueToTicketEachView();
  }
  return ticketSynced(status, "written", error);
}

platform::ValueRef PDEPlugInInterface::summaryInfo() {
  const ProfileFileReading reading;
  myLoad();
  platform::ValueRef order = platform::Value::array();
  platform::ValueRef dict = platform::Value::dictionary();
  if (painChange != nullptr && onColorView != nullptr && onAdvancedView != nullptr) {
    painChange->getSummaryTextEachView(dict, order);
  }
  dict->set(platform::kSummaryDisplayOrderKey, order);
  return dict;
}

bool PDEPlugInInterface::shouldPrint() {
  if (!isLoaded() || painChange == nullptr) return true;
  const ProfileFileReading reading;
  painChange->changeAdvancedItemAccodingQuickColor();
  int32_t status = kStatusOK;
  if (onAdvancedView != nullptr && setting != nullptr && session != nullptr) {
    status = onAdvancedView->setControlValueToTicket();
  }
  showConflicts();
  // A job whose settings were not written would print other choices.
  return ticketSynced(status, "written", nullptr);
}

void PDEPlugInInterface::PPDOptionKeyValueDidChange(const std::string& /*option*/,
                                                    const std::string& /*choice*/) {}

void PDEPlugInInterface::terminate() {
  pdePluginCallbackObject = nullptr;
}

void PDEPlugInInterface::selectItem(platform::Object* /*sender*/) {
  if (onColorView != nullptr) vColorPresetConstraints(onColorView->getControlData());
}

void PDEPlugInInterface::constraints(platform::Object* /*sender*/) {
  vColorPresetConstraints(compTable);
}

void PDEPlugInInterface::showConflicts() {
  if (!isLoaded() || compTable == nullptr) return;
  // Under a preset a print selects the preset's items in the advanced
  // pop-ups; those are what conflict, not what the pop-ups show meanwhile.
  std::vector<ChoiceStandIn> standIns;
  if (onColorView != nullptr && onAdvancedView != nullptr) {
    for (const auto& [popUp, index] :
         presetSelections(onAdvancedView->getControlData(), onColorView->getQuickColorValue(),
                          onColorView->getEconoModeValue())) {
      standIns.push_back({popUp, index});
    }
  }
  platform::setConflictPairs(pdeMainView,
                             PDECommon::commonShowControlConflicts(ppd, compTable, standIns));
}

void PDEPlugInInterface::watchUserChanges() {
  // After each control's own action (the rules), so the values are final.
  userChanges_ = std::make_unique<platform::UserChangeWatch>([this] { showConflicts(); });
  for (PDEControlItem* record = compTable; record != nullptr && record->control; ++record) {
    if (record->kind == kKindPopUp || record->kind == kKindCheckBox) {
      userChanges_->watch(record->control);
    }
  }
}

bool PDEPlugInInterface::setOutlet(std::string_view name, platform::Object* value) {
  return platform::bindOutlet("pdeMainView", name, value, pdeMainView) ||
         platform::bindOutlet("painChange", name, value, painChange) ||
         platform::bindOutlet("onColorView", name, value, onColorView) ||
         platform::bindOutlet("onAdvancedView", name, value, onAdvancedView) ||
         platform::bindOutlet("profileControl", name, value, profileControl);
}

bool PDEPlugInInterface::performAction(std::string_view action, platform::Object* sender) {
  return platform::dispatchAction(this, kPanelActions, action, sender);
}

void PDEPlugInInterface::forgetLayout() {
  userChanges_.reset();
  pdeMainView = nullptr;
  painChange = nullptr;
  onColorView = nullptr;
  onAdvancedView = nullptr;
  profileControl = nullptr;
  nib_.reset();
}

void PDEPlugInInterface::myLoad() {
  if (pdeMainView != nullptr) return;

  registerPanelLayoutClasses();
  // A layout that failed (or lacked the panel's view) before must leave no
  // objects and no outlets behind; a later call tries again from scratch.
  forgetLayout();
  if (const platform::Bundle* bundle = resourceBundle()) {
    nib_ = bundle->loadNibNamed(kMainLayoutName, this);
  }
  if (nib_ == nullptr || pdeMainView == nullptr) {
    forgetLayout();
    return;
  }

  ppd = pdePluginCallbackObject != nullptr ? pdePluginCallbackObject->ppdFile() : nullptr;
  if (painChange == nullptr) return;
  painChange->setPMPrintEachView(setting, session);
  painChange->setPPDFileEachView(ppd);
  painChange->creatPDEControlTableEachView();

  PDEControlItem* slotTables[kTableSlots];
  const int16_t count = painChange->getControlDataEachView(slotTables, kTableSlots);
  // Only the tables that exist are joined, in slot order.
  PDEControlItem* tables[kTableSlots];
  int32_t present = 0;
  for (int16_t i = 0; i < count && i < kTableSlots; ++i) {
    if (slotTables[i] != nullptr) tables[present++] = slotTables[i];
  }
  delete[] compTable;
  compTable = PDECommon::commonControlTableCompound(tables, present);

  if (profileControl != nullptr) {
    profileControl->setPMPrint(setting, session);
    profileControl->setConstTable(compTable);
  }
  painChange->createPDEItemForPPDKeyEachView();
  watchUserChanges();
}

}  // namespace ZR_NS
