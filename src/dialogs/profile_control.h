// ProfileControl: the profile management window's controller. The panel's
// layout creates it; the panel hands it the print settings, the session and
// the compound table when it loads.
#pragma once

#include <string_view>

#include "option_model/control_item.h"
#include "platform/object.h"
#include "platform/print_core.h"
#include "profile_store/profile_list.h"

namespace ZR_NS {

class AdvancedColorOptions;

class ProfileControl : public platform::Object {
 public:
  ProfileControl();
  ~ProfileControl() override;

  void setPMPrint(platform::PrintSettings* settings, const platform::PrintSession* session);
  void setConstTable(PDEControlItem* table);

  // Action of the "Management Profile" button: runs the window modally.
  void showProfileManagementWindow(platform::Object* sender);

  bool setOutlet(std::string_view name, platform::Object* value) override;
  bool performAction(std::string_view action, platform::Object* sender) override;

  // (the window's state, outlets and the other actions follow with the window)
 protected:
  platform::PrintSettings* setting = nullptr;
  const platform::PrintSession* session = nullptr;
  int16_t protocolType = -1;
  PDEControlItem* constTable = nullptr;
  int16_t constTableCount = 0;
  AdvancedColorOptions* onAdvancedView = nullptr;
};

// Registers the dialogs' classes (ProfileControl, VXTextField, ...) with the
// layout loader; the plug-in calls it once before it loads a layout.
void registerDialogLayoutClasses();

}  // namespace ZR_NS
