// The bundle library's C entry point: the host asks it for the principal
// object named in the bundle's Info.plist.
#include <cstring>
#include <new>

#include "panel/layout_classes.h"
#include "panel/pde_plugin.h"

extern "C" __attribute__((visibility("default"))) zr::platform::PDEPlugInPrincipal*
PDECreatePrincipal(const char* className) {
  // Nothing may unwind into the host.
  try {
    zr::registerPanelLayoutClasses();
    if (className == nullptr || std::strcmp(className, zr::kPrincipalClassName) != 0) {
      return nullptr;
    }
    return new (std::nothrow) zr::PDEPlugIn();
  } catch (...) {
    return nullptr;
  }
}
