// The print dialog at its own size in every language: in every pane, for
// the ZR450-9 and for another model's printer, with the notice of a printer
// that cannot print shown, no label, button, pop-up or summary cell is
// narrower than its text and no two controls overlap.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "host/dialog_window_fixture.h"
#include "host/host_texts.h"
#include "panel/localization_fit.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

struct LayoutCase {
  const char* language;
  const char* ppd;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.language << " " << c.ppd;
}

// Summary cells whose text is wider than their column.
std::vector<std::string> cutCells(const QTreeWidget* list) {
  std::vector<std::string> cut;
  if (!list->isVisible()) return cut;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(list)); *it; ++it) {
    for (int c = 0; c < list->columnCount(); ++c) {
      const QRect cell = list->visualRect(list->indexFromItem(*it, c));
      const int needs = list->fontMetrics().horizontalAdvance((*it)->text(c));
      if (cell.width() < needs) {
        cut.push_back((*it)->text(c).toStdString() + " needs " + std::to_string(needs) + ", has " +
                      std::to_string(cell.width()));
      }
    }
  }
  return cut;
}

bool isControl(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return !label->text().isEmpty();
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QSpinBox*>(w) ||
         qobject_cast<const QTreeWidget*>(w);
}

// Pairs of visible controls whose rectangles in the window meet.
std::vector<std::string> overlaps(QWidget* window) {
  std::vector<const QWidget*> shown;
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isVisible() && isControl(w)) shown.push_back(w);
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < shown.size(); ++i) {
    const QRect a(shown[i]->mapTo(window, QPoint(0, 0)), shown[i]->size());
    for (size_t j = i + 1; j < shown.size(); ++j) {
      if (shown[i]->isAncestorOf(shown[j]) || shown[j]->isAncestorOf(shown[i])) continue;
      const QRect b(shown[j]->mapTo(window, QPoint(0, 0)), shown[j]->size());
      if (a.intersects(b)) {
        out.push_back(shown[i]->objectName().toStdString() + " and " +
                      shown[j]->objectName().toStdString());
      }
    }
  }
  return out;
}

class DialogLayout : public DialogWindowTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DialogLayout, NothingIsCutOrOverlapsInAnyPane) {
  const ScopedLanguage language(GetParam().language);
  const host::HostTranslation translation(plugin_->bundle());
  // No scheduler answers: the notice under the printer pop-up is shown.
  openWindowWith({"--ppd", sourcePath(GetParam().ppd)},
                 host::SchedulerQueues{false, "127.0.0.1:631", {}, true, {}});
  QApplication::processEvents();
  const int panes = child<QComboBox>(window_.get(), "pdehost_panelPopup")->count();
  for (int pane = 0; pane < panes; ++pane) {
    SCOPED_TRACE(pane);
    window_->showPane(pane);
    QApplication::processEvents();
    EXPECT_TRUE(child<QLabel>(window_.get(), "pdehost_printerStatus")->isVisible());
    for (const std::string& cut : cutTexts(window_.get(), true)) ADD_FAILURE() << cut;
    for (const char* list : {"pdehost_jobSummary", "pdehost_summary"}) {
      for (const std::string& cut : cutCells(child<QTreeWidget>(window_.get(), list))) {
        ADD_FAILURE() << list << ": " << cut;
      }
    }
    // The window at its own size: a screen too small for it squeezes the
    // panes into the row below them.
    const QWidget* panes = child<QWidget>(window_.get(), "pdehost_panes");
    const QWidget* file = child<QWidget>(window_.get(), "pdehost_file");
    EXPECT_LT(panes->geometry().bottom(), file->mapTo(window_.get(), QPoint()).y())
        << "the screen squeezes the window";
    for (const std::string& pair : overlaps(window_.get())) ADD_FAILURE() << "overlap: " << pair;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DialogLayout,
    ::testing::Values(LayoutCase{"C", "examples/ZR450-9.ppd"},
                      LayoutCase{"de_DE.UTF-8", "examples/ZR450-9.ppd"},
                      LayoutCase{"fr_FR.UTF-8", "examples/ZR450-9.ppd"},
                      LayoutCase{"ja_JP.UTF-8", "examples/ZR450-9.ppd"},
                      LayoutCase{"C", "tests/fixtures/host/other_model.ppd"},
                      LayoutCase{"de_DE.UTF-8", "tests/fixtures/host/other_model.ppd"},
                      LayoutCase{"fr_FR.UTF-8", "tests/fixtures/host/other_model.ppd"},
                      LayoutCase{"ja_JP.UTF-8", "tests/fixtures/host/other_model.ppd"}));

}  // namespace
}  // namespace ZR_NS::test
