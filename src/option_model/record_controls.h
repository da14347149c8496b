// The control of a table record as the widget type its kind names.
#pragma once

#include "option_model/control_item.h"
#include "platform/ui/widgets.h"

namespace ZR_NS {

// Null for a null record, another kind, or a control of another type.
template <class Widget>
Widget* recordControlAs(const PDEControlItem* record, ControlKind kind) {
  if (!record || record->kind != kind) return nullptr;
  return dynamic_cast<Widget*>(record->control);
}

inline platform::PopUpButton* popUpOf(const PDEControlItem* record) {
  return recordControlAs<platform::PopUpButton>(record, kKindPopUp);
}
inline platform::CheckBox* checkBoxOf(const PDEControlItem* record) {
  return recordControlAs<platform::CheckBox>(record, kKindCheckBox);
}

// True for a record that edits a PPD option.
inline bool hasPPDKey(const PDEControlItem& record) {
  return record.ppdKey && record.ppdKey[0] != '\0';
}

}  // namespace ZR_NS
