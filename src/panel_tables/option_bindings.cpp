/*
 * Finds a row of kPanelOptionBindings by outlet, PPD keyword or rule identifier, all through one
 * linear search whose member pointer picks the field to compare.
 */
#include "panel_tables/option_bindings.h"

namespace ZR_NS {

namespace {

template <class Field>
const PanelOptionBinding* findBinding(std::string_view value, Field field) {
  // Four rows have an empty identifier, so an empty value would otherwise match menu_Brightness.
  if (value.empty()) return nullptr;
  for (const PanelOptionBinding& b : kPanelOptionBindings) {
    if (std::string_view(b.*field) == value) return &b;
  }
  return nullptr;
}

}  // namespace

const PanelOptionBinding* bindingForOutlet(std::string_view outlet) {
  return findBinding(outlet, &PanelOptionBinding::outlet);
}

const PanelOptionBinding* bindingForKeyword(std::string_view ppdKey) {
  return findBinding(ppdKey, &PanelOptionBinding::ppdKey);
}

const PanelOptionBinding* bindingForIdentifier(std::string_view identifier) {
  return findBinding(identifier, &PanelOptionBinding::identifier);
}

}  // namespace ZR_NS
