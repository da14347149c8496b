// The panel's view as the layout creates it; it adds nothing to a view.
#pragma once

#include "platform/ui/widgets.h"

namespace ZR_NS {

class MainView : public platform::View {
 public:
  using platform::View::View;
};

}  // namespace ZR_NS
