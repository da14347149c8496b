#include "host/script/outlets.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <array>

namespace ZR_NS::host {

namespace {

struct KindRow {
  OutletKind kind;
  const char* name;
  bool (*is)(const QWidget*);
};

template <class T>
bool isA(const QWidget* w) {
  return qobject_cast<const T*>(w) != nullptr;
}

// Checked in order: a check box is also a button.
constexpr KindRow kKindTable[] = {
    {OutletKind::Popup, "popup", isA<QComboBox>},
    {OutletKind::CheckBox, "checkbox", isA<QCheckBox>},
    {OutletKind::Label, "label", isA<QLabel>},
    {OutletKind::Button, "button", isA<QAbstractButton>},
    {OutletKind::TabView, "tabview", isA<QTabWidget>},
    {OutletKind::Table, "table", isA<QTableView>},
    {OutletKind::TextField, "textfield", isA<QLineEdit>},
    {OutletKind::Number, "number", isA<QSpinBox>},
    {OutletKind::Box, "box", isA<QGroupBox>},
    {OutletKind::View, "view", [](const QWidget*) { return true; }},
};

// The parts Qt builds inside its composite widgets (a tab bar's scroll
// buttons, a pop-up's list) are no outlets of the layout.
bool isInternalPart(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    if (qobject_cast<const QTabBar*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QLineEdit*>(p) || qobject_cast<const QAbstractSpinBox*>(p)) {
      return true;
    }
  }
  return false;
}

bool isOutletName(const QString& name) {
  return !name.isEmpty() && !name.startsWith(QLatin1String(kHostWidgetPrefix)) &&
         !name.startsWith(QLatin1String(kQtInternalPrefix));
}

// True when w is root or lies inside it.
bool within(const QWidget* w, const QWidget* root) {
  for (; w; w = w->parentWidget()) {
    if (w == root) return true;
  }
  return false;
}

// The widgets whose named descendants are outlets, wherever they are parented.
constexpr const char* kRootNames[] = {kColorFaceName,         kAdvancedFaceName,
                                      kJobOptionsRootName,    kLayoutPaneName,
                                      kPaperHandlingPaneName, kPrinterFeaturesPaneName};

}  // namespace

const char* outletKindName(OutletKind kind) {
  for (const auto& row : kKindTable) {
    if (row.kind == kind) return row.name;
  }
  return "view";
}

OutletKind outletKind(const QWidget* widget) {
  for (const auto& row : kKindTable) {
    if (row.is(widget)) return row.kind;
  }
  return OutletKind::View;
}

QWidget* openModalWindow() {
  return QApplication::activeModalWidget();
}

std::vector<QWidget*> findOutlets(QWidget* panelView) {
  const QWidgetList all = QApplication::allWidgets();
  // The roots: the panel's view, both faces (wherever they are parented) and
  // the open modal window.
  std::vector<const QWidget*> roots;
  if (panelView) roots.push_back(panelView);
  for (QWidget* w : all) {
    const QString name = w->objectName();
    for (const char* root : kRootNames) {
      if (name == QLatin1String(root)) roots.push_back(w);
    }
  }
  if (QWidget* modal = openModalWindow()) roots.push_back(modal);
  std::vector<QWidget*> out;
  for (QWidget* w : all) {
    if (!isOutletName(w->objectName()) || isInternalPart(w)) continue;
    if (std::any_of(roots.begin(), roots.end(), [w](const QWidget* r) { return within(w, r); })) {
      out.push_back(w);
    }
  }
  std::sort(out.begin(), out.end(),
            [](const QWidget* a, const QWidget* b) { return a->objectName() < b->objectName(); });
  return out;
}

QWidget* findOutlet(QWidget* panelView, const std::string& name) {
  const QString wanted = QString::fromStdString(name);
  for (QWidget* w : findOutlets(panelView)) {
    if (w->objectName() == wanted) return w;
  }
  return nullptr;
}

}  // namespace ZR_NS::host
