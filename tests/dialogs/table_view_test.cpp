// The table view the profile window lists in: real mouse clicks on a shown
// QTableView reach the data source and the delegate as a user's would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QTableView>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/iconed_cell.h"
#include "platform/ui/table_view.h"

namespace ZR_NS::test {
namespace {

// Drives a shown three-column table and checks what reaches its data source and delegate. One
// in-memory object plays both parts: it serves the cell values and logs the rows it is asked about
// and the selection changes it is told of. The fixture builds the table afresh for each test and
// turns cells into viewport points. Mouse events sent there pass through the Qt view into that
// object, so the tests compare the table's own state with the logs.
class Rows : public platform::TableDataSource, public platform::TableDelegate {
 public:
  int32_t numberOfRowsInTableView(platform::TableView*) override {
    return static_cast<int32_t>(names.size());
  }
  platform::ValueRef objectValueForTableColumn(platform::TableView*, platform::TableColumn* column,
                                               int32_t row) override {
    if (column->identifier() == "on") return platform::Value::integer(on[size_t(row)]);
    if (column->identifier() == "icon") {
      // The column has one data cell for its rows, so the image is set or cleared on every
      // request. Without the null, the icon of one row would still be in the cell when another is
      // served.
      column->dataCell()->setImage(row == iconRow ? icon : nullptr);
      return platform::Value::string("");
    }
    return platform::Value::string(names[size_t(row)]);
  }
  void setObjectValue(platform::TableView*, const platform::ValueRef&,
                      platform::TableColumn* column, int32_t row) override {
    // The value handed in is ignored and the stored one flipped, 0 to 1 and 1 to 0, so a second
    // click undoes the first.
    if (column->identifier() == "on") on[size_t(row)] = 1 - on[size_t(row)];
  }
  bool selectionShouldChangeInTableView(platform::TableView*) override { return mayChange; }
  bool shouldSelectRow(platform::TableView*, int32_t row) override {
    asked.push_back(row);
    return true;
  }
  void tableViewSelectionDidChange(platform::TableView* t) override {
    changes.push_back(t->selectedRow());
  }

  // Sets the row count. The vector below is indexed by the same row, so it must be at least as
  // long.
  std::vector<std::string> names = {"a", "b", "c"};
  std::vector<int> on = {0, 1, 0};
  bool mayChange = true;
  std::vector<int32_t> asked, changes;
  // -1 matches no row, so no icon is served until a test picks one.
  int iconRow = -1;
  std::shared_ptr<platform::Image> icon;
};

class TableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = platform::TableView::create();
    table_->addTableColumn("on", "On", 40)
        ->setDataCell(std::make_unique<platform::Cell>(platform::Cell::Kind::kCheckBox));
    table_->addTableColumn("icon", "", 40)->setDataCell(std::make_unique<IconedCell>());
    table_->addTableColumn("name", "Name", 100);
    table_->setDataSource(&rows_);
    table_->setDelegate(&rows_);
    view()->resize(300, 200);
    view()->show();
    // Handles the pending show and layout events before a test asks for cell rectangles.
    QApplication::processEvents();
  }
  void TearDown() override {
    // Fetched first because view() goes through table_, which the next line empties.
    QWidget* w = view();
    table_.reset();
    delete w;
  }

  QTableView* view() { return table_->qtTableView(); }
  QPoint cellCentre(int row, int column) {
    return view()->visualRect(view()->model()->index(row, column)).center();
  }
  void clickAt(QPoint p) {
    QWidget* port = view()->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, p, port->mapToGlobal(p), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, port->mapToGlobal(p), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // Delivery is synchronous, so the caller can check results at once.
    QApplication::sendEvent(port, &release);
  }
  // Where the style puts the check box of a cell.
  QPoint checkBoxCentre(int row) {
    QStyleOptionViewItem option;
    option.initFrom(view());
    option.rect = view()->visualRect(view()->model()->index(row, 0));
    // Tells the style that the item has a check box, so that it reserves a rectangle for one.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return view()
        ->style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view())
        .center();
  }

  Rows rows_;
  std::unique_ptr<platform::TableView> table_;
};

TEST_F(TableViewTest, ClickSelectsAfterAskingTheDelegate) {
  clickAt(cellCentre(1, 2));
  EXPECT_EQ(table_->selectedRow(), 1);
  EXPECT_EQ(rows_.asked, std::vector<int32_t>{1});
  EXPECT_EQ(rows_.changes, std::vector<int32_t>{1});
  // The delegate now refuses, so the click on row 2 must leave row 1 selected and log no further
  // change.
  rows_.mayChange = false;
  clickAt(cellCentre(2, 2));
  EXPECT_EQ(table_->selectedRow(), 1);
  EXPECT_EQ(rows_.changes, std::vector<int32_t>{1});
}

TEST_F(TableViewTest, ClickOnTheCheckBoxGoesToTheDataSource) {
  clickAt(checkBoxCentre(0));
  EXPECT_EQ(rows_.on[0], 1);
  EXPECT_EQ(view()->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  clickAt(checkBoxCentre(0));
  EXPECT_EQ(rows_.on[0], 0);
}

TEST_F(TableViewTest, ProgramSelectionAsksNothingButReportsTheChange) {
  table_->selectRowIndexes({2}, false);
  EXPECT_TRUE(rows_.asked.empty());
  EXPECT_EQ(rows_.changes, std::vector<int32_t>{2});
  table_->deselectRow(1);  // not the selected row
  EXPECT_EQ(table_->selectedRow(), 2);
  table_->deselectRow(2);
  EXPECT_EQ(table_->numberOfSelectedRows(), 0);
  EXPECT_EQ(rows_.changes, (std::vector<int32_t>{2, -1}));
}

TEST_F(TableViewTest, ReloadKeepsASelectionWhoseRowRemains) {
  table_->selectRowIndexes({1}, false);
  rows_.names.push_back("d");
  rows_.on.push_back(0);
  table_->reloadData();
  EXPECT_EQ(table_->selectedRow(), 1);
  EXPECT_EQ(table_->numberOfRows(), 4);
  // Row 1 no longer exists, so the reload must drop the selection and report it as -1.
  rows_.names.resize(1);
  table_->reloadData();
  EXPECT_EQ(table_->selectedRow(), -1);
  EXPECT_EQ(rows_.changes, (std::vector<int32_t>{1, -1}));
}

TEST_F(TableViewTest, IconedCellPaintsItsRowOnly) {
  QImage red(32, 32, QImage::Format_ARGB32);
  red.fill(qRgb(255, 0, 0));
  rows_.icon = platform::Image::imageWithQImage(red);
  rows_.iconRow = 1;
  table_->reloadData();
  const QImage shot = view()->viewport()->grab().toImage();
  const QRect iconCell = view()->visualRect(view()->model()->index(1, 1));
  const QRect emptyCell = view()->visualRect(view()->model()->index(0, 1));
  const qreal ratio = shot.devicePixelRatio();
  // Cell rectangles are in logical units and the grab is in device pixels: at ratio 2, point (11,
  // 8) is read from pixel (22, 16).
  auto at = [&](QPoint p) { return shot.pixelColor(int(p.x() * ratio), int(p.y() * ratio)); };
  EXPECT_EQ(at(iconCell.topLeft() + QPoint(3 + 8, 8)), QColor(255, 0, 0));
  // The 32-pixel image would cover this point if drawn unscaled from x = 3, so red at 11 but not
  // at 23 shows that it was shrunk.
  EXPECT_NE(at(iconCell.topLeft() + QPoint(3 + 20, 8)), QColor(255, 0, 0));
  EXPECT_NE(at(emptyCell.topLeft() + QPoint(3 + 8, 8)), QColor(255, 0, 0));
}

}  // namespace
}  // namespace ZR_NS::test
