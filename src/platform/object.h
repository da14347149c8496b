// Base of every object a layout can create or wire: outlets are set by name,
// actions are delivered by name (target/action).
#pragma once

#include <string_view>

#include "platform/names.h"

namespace ZR_NS::platform {

class Object {
 public:
  virtual ~Object() = default;
  // Sets the outlet of that name; answers false when there is none.
  virtual bool setOutlet(std::string_view name, Object* value) {
    (void)name;
    (void)value;
    return false;
  }
  // Runs the action of that name (for example "selectItem:"); answers false
  // when the object has no such action.
  virtual bool performAction(std::string_view action, Object* sender) {
    (void)action;
    (void)sender;
    return false;
  }
};

// Outlet helper: `return bindOutlet("menu_X", name, value, menu_X) || ...;`
// A value of another type sets the outlet to null.
template <class T>
bool bindOutlet(std::string_view outlet, std::string_view name, Object* value, T*& slot) {
  if (outlet != name) return false;
  slot = dynamic_cast<T*>(value);
  return true;
}

// Action table helper: one row per action name.
template <class Owner>
struct ActionEntry {
  std::string_view name;
  void (Owner::*method)(Object* sender);
};

template <class Owner, size_t N>
bool dispatchAction(Owner* self, const ActionEntry<Owner> (&table)[N], std::string_view action,
                    Object* sender) {
  for (const auto& row : table) {
    if (row.name == action) {
      (self->*row.method)(sender);
      return true;
    }
  }
  return false;
}

}  // namespace ZR_NS::platform
