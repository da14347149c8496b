// The place in a host window where the panels' views are shown, one at a
// time, as a print dialog shows the panel chosen in its panel pop-up.
#pragma once

#include <QWidget>

#include "platform/names.h"

class QStackedLayout;

namespace ZR_NS::platform {
class View;
}

namespace ZR_NS::host {

class PanelFrame : public QWidget {
 public:
  explicit PanelFrame(QWidget* parent = nullptr);
  // Shows the view's widget in the frame (adopting it once) and answers it;
  // null when the view has no widget.
  QWidget* embed(platform::View* view);
  // The widget shown, or null.
  QWidget* current() const;

 private:
  QStackedLayout* stack_;
};

}  // namespace ZR_NS::host
