// A controller's state published on a view's widget, so that a host's state
// report can name it without knowing the controller (a dynamic property of
// the widget, read with QObject::property).
#pragma once

#include <cstdint>

#include "platform/ui/widgets.h"

namespace ZR_NS::platform {

// The property that holds a window's mode (the profile window's 0 idle,
// 1 adding, 2 editing).
inline constexpr const char* kReportedModeProperty = "mode";

// Sets the view's widget property `name` to `value`; nothing without a widget.
void setReportedState(View* view, const char* name, int64_t value);

}  // namespace ZR_NS::platform
