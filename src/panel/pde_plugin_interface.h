// The "Color Options" panel: answers the print dialog host's calls, loads the
// layout on first need and wires its objects, and forwards every call through
// the pane controller to both faces.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "option_model/control_item.h"
#include "platform/pde_host.h"
#include "platform/ui/bundle.h"
#include "platform/ui/control_hints.h"

struct ppd_file_s;

namespace ZR_NS {

class ColorOptions;
class AdvancedColorOptions;
class PainChangeController;
class ProfileControl;

// Name of the panel's layout in the bundle.
inline constexpr const char* kMainLayoutName = "PDEMain";
// Localization key of the panel's name.
inline constexpr const char* kPanelNameKey = "Color Options";
// The panel kind: the vendor's reverse-DNS prefix and the model's suffix.
inline constexpr const char* kPanelKind = ZR_VENDOR_PREFIX ".pde.ZR450-9Mono.vxco";
// Table slots the panel offers the pane controller.
inline constexpr int16_t kTableSlots = 5;

class PDEPlugInInterface : public platform::PDEPanel, public platform::Object {
 public:
  // Holds the callback and takes the print settings and session from it;
  // loads nothing.
  explicit PDEPlugInInterface(platform::PDEPluginCallback* callback);
  // Both faces free their tables, then the compound table goes.
  ~PDEPlugInInterface() override;
  PDEPlugInInterface(const PDEPlugInInterface&) = delete;
  PDEPlugInInterface& operator=(const PDEPlugInInterface&) = delete;

  std::string panelName() override;
  std::string panelKind() override;
  platform::View* panelView() override;
  std::vector<std::string> supportedPPDOptionKeys() override;
  void willShow() override;
  bool shouldHide() override;
  bool restoreValuesAndReturnError(std::string* error) override;
  bool saveValuesAndReturnError(std::string* error) override;
  platform::ValueRef summaryInfo() override;
  bool shouldPrint() override;
  void PPDOptionKeyValueDidChange(const std::string& option, const std::string& choice) override;

  // Gives up the callback object.
  void terminate();

  // Actions the layout's controls send: the rules over the Color Options
  // table alone, or over the compound table.
  void selectItem(platform::Object* sender);
  void constraints(platform::Object* sender);

  bool setOutlet(std::string_view name, platform::Object* value) override;
  bool performAction(std::string_view action, platform::Object* sender) override;

  // Loads the layout and wires its objects; returns at once when loaded.
  void myLoad();

  bool isLoaded() const { return pdeMainView != nullptr; }
  ColorOptions* colorView() const { return onColorView; }
  AdvancedColorOptions* advancedView() const { return onAdvancedView; }
  PainChangeController* paneController() const { return painChange; }
  ProfileControl* profileController() const { return profileControl; }
  PDEControlItem* compoundTable() const { return compTable; }
  platform::PDEPluginCallback* callback() const { return pdePluginCallbackObject; }

 private:
  // The bundle whose layout and strings the panel uses.
  static const platform::Bundle* resourceBundle();
  // Drops the layout's outlets, then its objects.
  void forgetLayout();
  // Every option control shows whether its choice conflicts with another's;
  // the panel's view lists the conflicting pairs for the host.
  void showConflicts();
  // Shows the conflicts again after every user change of an option control.
  void watchUserChanges();

  platform::PDEPluginCallback* pdePluginCallbackObject = nullptr;  // the host's, not owned
  PDEControlItem* compTable = nullptr;                             // owned records only
  platform::PrintSettings* setting = nullptr;
  const platform::PrintSession* session = nullptr;
  ColorOptions* onColorView = nullptr;
  AdvancedColorOptions* onAdvancedView = nullptr;
  ProfileControl* profileControl = nullptr;
  platform::View* pdeMainView = nullptr;
  PainChangeController* painChange = nullptr;
  ppd_file_s* ppd = nullptr;
  std::unique_ptr<platform::Nib> nib_;  // owns the layout's objects
  std::unique_ptr<platform::UserChangeWatch> userChanges_;
};

}  // namespace ZR_NS
