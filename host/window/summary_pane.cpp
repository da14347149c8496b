/*
 * Gathers the settings of panes and panels as name and value pairs and shows them in two trees
 * side by side. The row functions read the widgets, or a panel's summary info, at the moment of
 * the call; nothing follows later changes, so the caller has to collect the rows again and pass
 * them to showGroups. That refills both trees from nothing, and wholeHeight then measures what
 * they hold, so it is to be called after showGroups.
 */
#include "host/window/summary_pane.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <set>
#include <string>

#include "host/host_texts.h"
#include "host/window/pane_widgets.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/widgets.h"

namespace ZR_NS::host {

namespace {

using platform::toQt;

// An empty line edit gives its placeholder, which is what the user sees in it. A widget of another
// kind gives an empty value, and its row keeps the name alone.
QString shownValue(const QWidget* w) {
  if (auto* box = qobject_cast<const QComboBox*>(w)) return box->currentText();
  if (auto* spin = qobject_cast<const QSpinBox*>(w)) return spin->text();
  if (auto* line = qobject_cast<const QLineEdit*>(w)) {
    return line->text().isEmpty() ? line->placeholderText() : line->text();
  }
  return {};
}

// The height that shows every line of the list.
int wholeListHeight(const QTreeWidget* list) {
  int rows = 0;
  // Counts group titles as well as the rows under them. The iterator takes a non-const tree, hence
  // the cast; nothing is changed through it.
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(list)); *it; ++it) ++rows;
  // sizeHintForRow gives -1 for an empty list, so the font's height is the floor. Two groups of
  // three rows make 8 lines; at 20 pixels each that is 160, plus header, frame and half a line to
  // spare.
  const int rowHeight = std::max(list->sizeHintForRow(0), list->fontMetrics().height());
  return list->header()->sizeHint().height() + rows * rowHeight + 2 * list->frameWidth() +
         rowHeight / 2;
}

// Wide enough for its widest name and value.
void fitColumns(QTreeWidget* list) {
  int width = list->frameWidth() * 2;
  for (int c = 0; c < list->columnCount(); ++c) {
    list->resizeColumnToContents(c);
    width += list->header()->sectionSize(c);
  }
  // The minimum can grow but not shrink: a refill with shorter texts keeps the earlier width.
  list->setMinimumWidth(std::max(list->minimumWidth(), width + list->indentation()));
}

void fillList(QTreeWidget* list, const std::vector<SummaryGroup>& groups) {
  list->clear();
  for (const auto& group : groups) {
    auto* top = new QTreeWidgetItem(list, {group.title});
    for (const auto& [name, value] : group.rows) new QTreeWidgetItem(top, {name, value});
  }
  // Before fitColumns, because the width of a column is taken from expanded rows; collapsed ones
  // would be left out.
  list->expandAll();
  fitColumns(list);
}

}  // namespace

std::vector<std::pair<QString, QString>> paneSummaryRows(const QWidget* pane) {
  std::vector<std::pair<QString, QString>> rows;
  for (const QWidget* w : pane->findChildren<QWidget*>()) {
    // A label counts when it has a buddy, the control whose value it names; notes and headings
    // have none and are passed over.
    if (auto* label = qobject_cast<const QLabel*>(w); label && label->buddy()) {
      rows.emplace_back(plainText(label->text()), shownValue(label->buddy()));
    } else if (auto* check = qobject_cast<const QCheckBox*>(w)) {
      rows.emplace_back(plainText(check->text()),
                        hostText(check->isChecked() ? HostText::On : HostText::Off));
    }
  }
  return rows;
}

std::vector<std::pair<QString, QString>> panelSummaryRows(platform::PDEPanel* panel) {
  std::vector<std::pair<QString, QString>> rows;
  platform::ValueRef info = panel->summaryInfo();
  platform::ValueRef order = info ? info->get(platform::kSummaryDisplayOrderKey) : nullptr;
  if (!order) return rows;
  std::set<std::string> listed;
  for (const auto& name : order->items()) {
    // insert reports false for a name already listed, so its first place in the order stands. Null
    // entries are skipped.
    if (!name || !listed.insert(name->stringValue()).second) continue;
    platform::ValueRef value = info->get(name->stringValue());
    // A name in the order without an entry in the info keeps its row, with a blank value.
    rows.emplace_back(toQt(name->stringValue()), toQt(value ? value->stringValue() : ""));
  }
  return rows;
}

SummaryPane::SummaryPane(QWidget* parent) : QWidget(parent) {
  setObjectName("pdehost_summaryPane");
  auto makeList = [](const char* name, HostText accessibleName) {
    auto* list = new QTreeWidget;
    list->setObjectName(QString::fromLatin1(name));
    list->setColumnCount(2);
    list->setHeaderLabels({hostText(HostText::SummarySetting), hostText(HostText::SummaryValue)});
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(false);
    list->setAccessibleName(hostText(accessibleName));
    return list;
  };
  job_ = makeList("pdehost_jobSummary", HostText::JobSummaryName);
  panels_ = makeList("pdehost_summary", HostText::SummaryName);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(job_);
  row->addWidget(panels_);
}

int SummaryPane::wholeHeight() const {
  // The lists stand side by side, so the taller one decides. isHidden is true for a list hidden
  // explicitly, not for one whose window is yet to open, so the height can be asked for
  // beforehand.
  return std::max(wholeListHeight(job_), panels_->isHidden() ? 0 : wholeListHeight(panels_));
}

void SummaryPane::showGroups(const std::vector<SummaryGroup>& job,
                             const std::vector<SummaryGroup>& panels) {
  fillList(job_, job);
  fillList(panels_, panels);
}

}  // namespace ZR_NS::host
