// What a control tells the user beyond its value: why a rule disabled it,
// and which other options its current choice conflicts with (a warning icon
// beside it). Both show in the control's tooltip. They are kept as dynamic
// properties of the widget, so that a host's state report can read them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/widgets.h"

class QObject;

namespace ZR_NS::platform {

// The widget property that lists the option keywords a control conflicts
// with (a QStringList).
inline constexpr const char* kConflictsProperty = "conflicts";
// The property of a panel's view that lists its conflicts, one text per
// pair of options (a QStringList).
inline constexpr const char* kConflictPairsProperty = "conflictPairs";

// Why the control is disabled; "" removes the reason. Nothing without a widget.
void setDisabledReason(View* control, const std::string& reason);

// The options the control's choice conflicts with, and the text that says
// so; no keywords remove the warning and its icon.
void setConflictWarning(View* control, const std::vector<std::string>& keywords,
                        const std::string& text);

// Publishes a view's list of conflicting pairs (kConflictPairsProperty).
void setConflictPairs(View* view, const std::vector<std::string>& pairs);

// Calls `changed` after every user change of the watched controls (after
// the control's own action); the calls end with the object.
class UserChangeWatch {
 public:
  explicit UserChangeWatch(std::function<void()> changed);
  ~UserChangeWatch();
  UserChangeWatch(const UserChangeWatch&) = delete;
  UserChangeWatch& operator=(const UserChangeWatch&) = delete;
  // False when the control has no user signal.
  bool watch(View* control);

 private:
  std::function<void()> changed_;
  std::unique_ptr<QObject> context_;
};

}  // namespace ZR_NS::platform
