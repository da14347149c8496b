/*
 * Gathers name and value pairs from a pane's controls or from a panel's own summary, and shows
 * such pairs as a two-column tree with one top line per group. The row functions only read and
 * return copies of the texts, so the tree does not follow later changes until showGroups is called
 * again.
 */
#include "summary_pane.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <set>
#include <string>

#include "host_texts.h"
#include "pane_widgets.h"
#include "platform/qt_text.h"
#include "platform/widgets.h"

namespace ZR_NS::host {

namespace {

using platform::toQt;

// Of the screen's height, what the summary may take to show all its lines.
constexpr double kSummaryScreenShare = 0.7;

// Gives the text as displayed: a spin box's prefix and suffix are included, and an empty line edit
// gives its placeholder. Any other widget gives an empty string.
QString shownValue(const QWidget* w) {
  if (auto* box = qobject_cast<const QComboBox*>(w)) return box->currentText();
  if (auto* spin = qobject_cast<const QSpinBox*>(w)) return spin->text();
  if (auto* line = qobject_cast<const QLineEdit*>(w)) {
    return line->text().isEmpty() ? line->placeholderText() : line->text();
  }
  return {};
}

}  // namespace

std::vector<std::pair<QString, QString>> paneSummaryRows(const QWidget* pane) {
  std::vector<std::pair<QString, QString>> rows;
  for (const QWidget* w : pane->findChildren<QWidget*>()) {
    // A label names a value only through its buddy; one without a buddy adds no row. Neither
    // visibility nor the enabled state is tested, so hidden controls are listed too.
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
    // Null names and repeats are skipped, so an order of A, B, A gives two rows. A name without a
    // value keeps its row, with an empty value.
    if (!name || !listed.insert(name->stringValue()).second) continue;
    platform::ValueRef value = info->get(name->stringValue());
    rows.emplace_back(toQt(name->stringValue()), toQt(value ? value->stringValue() : ""));
  }
  return rows;
}

SummaryPane::SummaryPane(QWidget* parent) : QTreeWidget(parent) {
  setObjectName("pdehost_summary");
  setColumnCount(2);
  setHeaderLabels({hostText(HostText::SummarySetting), hostText(HostText::SummaryValue)});
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // A stretched last section would override the fit to contents set above.
  header()->setStretchLastSection(false);
  setAccessibleName(hostText(HostText::SummaryName));
}

void SummaryPane::showGroups(const std::vector<SummaryGroup>& groups) {
  clear();
  for (const auto& group : groups) {
    // The parent given to each item owns it, so clear() above has deleted the items of the earlier
    // call.
    auto* top = new QTreeWidgetItem(this, {group.title});
    for (const auto& [name, value] : group.rows) new QTreeWidgetItem(top, {name, value});
  }
  expandAll();
  fitRows();
}

void SummaryPane::fitRows() {
  int rows = 0;
  for (QTreeWidgetItemIterator it(this); *it; ++it) ++rows;
  // sizeHintForRow() is -1 in an empty tree; the font's height stands in.
  const int rowHeight = std::max(sizeHintForRow(0), fontMetrics().height());
  // A header of 24, 10 rows of 20 and a frame of 1 give 24 + 200 + 2 + 10 = 236; the last half row
  // is spare room.
  int height = header()->sizeHint().height() + rows * rowHeight + 2 * frameWidth() + rowHeight / 2;
  if (QScreen* screen = this->screen()) {
    // On a screen with 1000 available the height stops at 700, and the remaining lines are reached
    // by scrolling.
    height = std::min(height, int(screen->availableGeometry().height() * kSummaryScreenShare));
  }
  // Only grows, so that the window keeps its size as the lines change.
  setMinimumHeight(std::max(minimumHeight(), height));
}

}  // namespace ZR_NS::host
