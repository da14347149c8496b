// The panel's controls as a script sees them: every named widget of the
// panel's view, of both faces and of an open modal window, by object name.
#pragma once

#include <string>
#include <vector>

#include "platform/names.h"

class QWidget;

namespace ZR_NS::host {

// Object-name prefix of the host's own widgets, which are never outlets.
inline constexpr const char* kHostWidgetPrefix = "pdehost_";
// Object-name prefix of Qt's internal widgets.
inline constexpr const char* kQtInternalPrefix = "qt_";
inline constexpr const char* kColorFaceName = "onColorView";
inline constexpr const char* kAdvancedFaceName = "onAdvancedView";
inline constexpr const char* kFaceContainerName = "onMainCustomView";
// The host's job options and its panes: their named controls are outlets
// too, named dialog_….
inline constexpr const char* kJobOptionsRootName = "pdehost_jobOptions";
inline constexpr const char* kLayoutPaneName = "pdehost_layoutPane";
inline constexpr const char* kPaperHandlingPaneName = "pdehost_paperHandlingPane";
inline constexpr const char* kPrinterFeaturesPaneName = "pdehost_printerFeaturesPane";
inline constexpr const char* kDialogOutletPrefix = "dialog_";

// The kinds a state report names.
enum class OutletKind {
  Popup,
  CheckBox,
  Label,
  Button,
  TabView,
  Table,
  TextField,
  Number,
  Box,
  View
};
const char* outletKindName(OutletKind kind);
OutletKind outletKind(const QWidget* widget);

// The outlets in a stable order (by name): those of the panel's view, of
// both faces, of the job options pane and of an open modal window;
// panelView may be null.
std::vector<QWidget*> findOutlets(QWidget* panelView);
// The outlet of that name, or null.
QWidget* findOutlet(QWidget* panelView, const std::string& name);

// The window of the innermost modal loop, or null.
QWidget* openModalWindow();

}  // namespace ZR_NS::host
