/*
 * Gives the layout loader a name, a base class and a factory for each panel class, then has the
 * dialogs register theirs. The view classes share one template, while the controller is registered
 * separately because it is not a view.
 */
#include "panel/layout_classes.h"

#include <memory>

#include "dialogs/profile_control.h"
#include "panel/advanced_color_options.h"
#include "panel/color_options.h"
#include "panel/main_view.h"
#include "panel/pain_change_controller.h"
#include "platform/ui/bundle.h"

namespace ZR_NS {

namespace {

// Base Qt class of the layout's plain views; "" makes a non-view object.
constexpr const char* kViewBase = "QWidget";
constexpr const char* kObjectBase = "";

// T must have a constructor taking a QWidget pointer. The lambda captures nothing, so the factory
// depends on no state that could expire.
template <class T>
platform::ClassDescription viewClass(const char* name) {
  return {name, kViewBase, [](QWidget* widget) { return std::make_unique<T>(widget); }};
}

}  // namespace

void registerPanelLayoutClasses() {
  // PDECreatePrincipal comes through here on every call, so the flag keeps the classes from being
  // registered twice. It is set before the work starts, which makes a nested call return at once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  platform::registerLayoutClass(viewClass<ColorOptions>("ColorOptions"));
  platform::registerLayoutClass(viewClass<AdvancedColorOptions>("AdvancedColorOptions"));
  platform::registerLayoutClass(viewClass<MainView>("MainView"));
  platform::registerLayoutClass({"PainChangeController", kObjectBase, [](QWidget*) {
                                   return std::make_unique<PainChangeController>();
                                 }});
  registerDialogLayoutClasses();
}

}  // namespace ZR_NS
