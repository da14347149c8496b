#include "dialogs/profile_control.h"

#include "platform/bundle.h"

namespace ZR_NS {

// Skeleton until the window lands: the panel can already create and wire it.
ProfileControl::ProfileControl() = default;
ProfileControl::~ProfileControl() = default;

void ProfileControl::setPMPrint(platform::PrintSettings* s, const platform::PrintSession* p) {
  setting = s;
  session = p;
}

void ProfileControl::setConstTable(PDEControlItem* table) { constTable = table; }

void ProfileControl::showProfileManagementWindow(platform::Object*) {}

bool ProfileControl::setOutlet(std::string_view name, platform::Object* value) {
  (void)name;
  (void)value;
  return false;
}

bool ProfileControl::performAction(std::string_view action, platform::Object* sender) {
  if (action == "showProfileManagementWindow:") {
    showProfileManagementWindow(sender);
    return true;
  }
  return false;
}

void registerDialogLayoutClasses() {
  platform::registerLayoutClass(
      {"ProfileControl", "", [](QWidget*) { return std::make_unique<ProfileControl>(); }});
}

}  // namespace ZR_NS
