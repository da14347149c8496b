/*
 * Turns the live widgets of the session into one JSON object. stateReport walks the outlets found
 * under the panel view, has outletState describe each one through the helper for its kind, then
 * adds the shown face, the open modal window and the states its caller passes in. Each JsonObject
 * member takes a value that is already JSON text, so plain strings go through jsonString first,
 * while nested objects and arrays are added as they are. The widgets are only read, and nothing is
 * kept between calls.
 */
#include "host/script/state_report.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <set>

#include "host/script/json_text.h"
#include "host/script/outlets.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/control_hints.h"
#include "platform/ui/mnemonics.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/view_state.h"

namespace ZR_NS::host {

namespace {

using platform::checkStateValue;
using platform::fromQt;

// The option keywords the control's choice conflicts with.
void addConflicts(JsonObject& o, QWidget* w) {
  // A widget on which the property was never set yields an empty list, so the member is still
  // written, as an empty array.
  std::vector<std::string> keywords;
  for (const QString& k : w->property(platform::kConflictsProperty).toStringList()) {
    keywords.push_back(fromQt(k));
  }
  o.add("conflicts", jsonStringArray(keywords));
}

// With nothing chosen currentIndex() is -1. For items A and B with B chosen, the title is B and
// selected is 1, counted from zero.
void addPopup(JsonObject& o, QComboBox* box) {
  std::vector<std::string> items;
  for (int i = 0; i < box->count(); ++i) items.push_back(fromQt(box->itemText(i)));
  o.add("title", jsonString(fromQt(box->currentText())))
      .add("selected", jsonInt(box->currentIndex()))
      .add("items", jsonStringArray(items));
}

void addTabs(JsonObject& o, QTabWidget* tabs) {
  std::vector<std::string> labels;
  for (int i = 0; i < tabs->count(); ++i) labels.push_back(fromQt(tabs->tabText(i)));
  o.add("selected", jsonInt(tabs->currentIndex())).add("tabs", jsonStringArray(labels));
}

// A cell with a check state reports that state; any other its text.
std::string cellJson(const QModelIndex& index) {
  const QVariant check = index.data(Qt::CheckStateRole);
  if (check.isValid()) return jsonInt(checkStateValue(static_cast<Qt::CheckState>(check.toInt())));
  return jsonString(fromQt(index.data(Qt::DisplayRole).toString()));
}

// Rows become an array of arrays in model order, one inner array per row. A table without a model
// still reports all three members: no columns, no rows and a selectedRow of -1.
void addTable(JsonObject& o, QTableView* table) {
  QAbstractItemModel* model = table->model();
  std::vector<std::string> columns, rows;
  int selected = -1;
  if (model) {
    for (int c = 0; c < model->columnCount(); ++c) {
      columns.push_back(fromQt(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
    }
    for (int r = 0; r < model->rowCount(); ++r) {
      std::vector<std::string> cells;
      for (int c = 0; c < model->columnCount(); ++c) cells.push_back(cellJson(model->index(r, c)));
      // The cells are JSON already, numbers or quoted strings, so jsonArray joins them;
      // jsonStringArray here would quote them a second time.
      rows.push_back(jsonArray(cells));
    }
    if (QItemSelectionModel* sel = table->selectionModel()) {
      // selectedRows() lists only rows selected across all their columns, so a single selected
      // cell in a wider table leaves selected at -1.
      const QModelIndexList picked = sel->selectedRows();
      if (!picked.isEmpty()) selected = picked.first().row();
    }
  }
  o.add("columns", jsonStringArray(columns))
      .add("rows", jsonArray(rows))
      .add("selectedRow", jsonInt(selected));
}

// The title as shown, without its mnemonic mark, and the mark's letter.
void addTitle(JsonObject& o, const QString& text) {
  o.add("title", jsonString(fromQt(platform::withoutMnemonic(text))));
  // The member is left out altogether when the title marks no letter.
  if (const QChar key = platform::mnemonicOf(text); !key.isNull()) {
    o.add("mnemonic", jsonString(fromQt(QString(key))));
  }
}

}  // namespace

std::string outletState(QWidget* w) {
  const OutletKind kind = outletKind(w);
  JsonObject o;
  o.add("kind", jsonString(outletKindName(kind))).add("enabled", jsonBool(w->isEnabled()));
  // The static_casts below check nothing: each relies on outletKind having given that kind only to
  // widgets of the matching class. A new kind needs its class and its case kept in step.
  switch (kind) {
    case OutletKind::Popup:
      addPopup(o, static_cast<QComboBox*>(w));
      addConflicts(o, w);
      break;
    case OutletKind::CheckBox: {
      auto* box = static_cast<QCheckBox*>(w);
      addTitle(o, box->text());
      o.add("state", jsonInt(checkStateValue(box->checkState())));
      addConflicts(o, w);
      break;
    }
    case OutletKind::Label:
      addTitle(o, static_cast<QLabel*>(w)->text());
      break;
    case OutletKind::Button:
      addTitle(o, static_cast<QAbstractButton*>(w)->text());
      break;
    case OutletKind::TabView:
      addTabs(o, static_cast<QTabWidget*>(w));
      break;
    case OutletKind::Table:
      addTable(o, static_cast<QTableView*>(w));
      break;
    case OutletKind::TextField: {
      auto* edit = static_cast<QLineEdit*>(w);
      o.add("text", jsonString(fromQt(edit->text())));
      // A field that checks its text as it is typed says whether it is done.
      if (edit->validator()) o.add("acceptable", jsonBool(edit->hasAcceptableInput()));
      break;
    }
    case OutletKind::Number:
      o.add("value", jsonInt(static_cast<QSpinBox*>(w)->value()));
      break;
    case OutletKind::Box:
      o.add("title", jsonString(fromQt(static_cast<QGroupBox*>(w)->title())));
      break;
    case OutletKind::View:
      break;
  }
  // isVisible() is false as soon as any ancestor is hidden, so a control on a tab page that is not
  // in front reports false here.
  o.add("visible", jsonBool(w->isVisible()))
      .add("toolTip", jsonString(fromQt(w->toolTip())))
      .add("accessibleName", jsonString(fromQt(platform::accessibleName(w))));
  return o.str();
}

std::string shownFace() {
  QWidget* container = nullptr;
  std::vector<QWidget*> faces;
  // allWidgets() promises no order, so a face may turn up before its container; the faces are
  // gathered first and tested once the loop is over.
  for (QWidget* w : QApplication::allWidgets()) {
    const QString name = w->objectName();
    if (name == QLatin1String(kFaceContainerName)) container = w;
    if (name == QLatin1String(kColorFaceName) || name == QLatin1String(kAdvancedFaceName)) {
      faces.push_back(w);
    }
  }
  if (!container) return {};
  for (QWidget* face : faces) {
    // isVisibleTo asks whether the face would show if the container did, so the answer holds even
    // while the window itself is hidden. The ancestor test passes over a face of the same name
    // elsewhere.
    if (container->isAncestorOf(face) && face->isVisibleTo(container))
      return fromQt(face->objectName());
  }
  return {};
}

std::string stateReport(QWidget* panelView, const std::string& discovery,
                        const std::string& preview, const std::string& printerStatus) {
  JsonObject outlets;
  std::set<QString> seen;
  for (QWidget* w : findOutlets(panelView)) {
    // Names are unique within a layout; the first of a repeated name answers.
    if (!seen.insert(w->objectName()).second) continue;
    outlets.add(fromQt(w->objectName()), outletState(w));
  }
  const std::string face = shownFace();
  // This is the JSON word null, unquoted, and it stays when no modal window is open.
  std::string window = "null";
  if (QWidget* modal = openModalWindow()) {
    JsonObject entry;
    entry.add("name", jsonString(fromQt(modal->objectName())))
        .add("title", jsonString(fromQt(modal->windowTitle())));
    // A controller may publish its mode on the window (the profile window's
    // idle, adding, editing).
    const QVariant mode = modal->property(platform::kReportedModeProperty);
    if (mode.isValid()) entry.add("mode", std::to_string(mode.toLongLong()));
    window = entry.str();
  }
  JsonObject report;
  report.add("outlets", outlets.str())
      .add("face", face.empty() ? "null" : jsonString(face))
      .add("window", window)
      .add("discovery", jsonString(discovery));
  // Both texts go in unquoted, so each must be a complete JSON value; an empty one leaves its
  // member out.
  if (!preview.empty()) report.add("preview", preview);
  if (!printerStatus.empty()) report.add("printerStatus", printerStatus);
  return report.str();
}

}  // namespace ZR_NS::host
