// Table view (QTableView) whose rows come from a data source and whose
// selection a delegate may refuse, with columns told apart by identifiers and
// one cell per column that draws every row of it.
//
// The Qt model answers, per cell: Qt::DisplayRole the value as text (text
// cells), Qt::CheckStateRole the value as a check state (check-box cells),
// Qt::DecorationRole the cell's image (cells that draw themselves) and
// Qt::FontRole the cell's font. A user's toggle of a check-box cell
// (setData with Qt::CheckStateRole) goes to the data source's setObjectValue.
// Selection changes by the user (mouse, keys, or the selection model's
// select()) ask the delegate first; the program's own (selectRowIndexes,
// deselectRow, deselectAll) do not. Both report selectionDidChange.
//
// In a layout, the QTableView's dynamic properties declare the columns:
// "columnIdentifiers" and "columnTitles" (string lists, one item per column),
// "checkBoxColumns" (identifiers whose cell is a check box), "columnWidths"
// (integers) and "stretchColumns" (identifiers of the columns that share the
// width the others leave; the others are then as wide as their title and
// cells need). Rows are as high as their cells need.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/widgets.h"
#include "platform/values.h"

class QTableView;

namespace ZR_NS::platform {

class TableView;

// A cell draws the values of one column, one row at a time.
class Cell : public Object {
 public:
  enum class Kind { kText, kCheckBox, kDrawing };
  explicit Cell(Kind kind = Kind::kText) : kind_(kind) {}
  Kind kind() const { return kind_; }

  const std::shared_ptr<Image>& image() const { return image_; }
  void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
  const std::string& title() const { return title_; }
  void setTitle(const std::string& t) { title_ = t; }
  const Font& font() const { return font_; }
  bool hasFont() const { return hasFont_; }
  void setFont(const Font& f) {
    font_ = f;
    hasFont_ = true;
  }

  // Draws the cell's content into `frame` of the view; cells of kind
  // kDrawing override it, the others are drawn by the toolkit.
  virtual void drawInteriorWithFrame(const Rect& frame, const View* controlView,
                                     GraphicsContext& context) {
    (void)frame;
    (void)controlView;
    (void)context;
  }

 private:
  Kind kind_;
  std::shared_ptr<Image> image_;
  std::string title_;
  Font font_;
  bool hasFont_ = false;
};

class TableColumn {
 public:
  TableColumn(std::string identifier, std::string title);
  const std::string& identifier() const { return identifier_; }
  const std::string& title() const { return title_; }
  Cell* dataCell() const { return cell_.get(); }
  void setDataCell(std::unique_ptr<Cell> cell);

 private:
  std::string identifier_;
  std::string title_;
  std::unique_ptr<Cell> cell_;
};

class TableDataSource {
 public:
  virtual ~TableDataSource() = default;
  virtual int32_t numberOfRowsInTableView(TableView* table) = 0;
  virtual ValueRef objectValueForTableColumn(TableView* table, TableColumn* column,
                                             int32_t row) = 0;
  virtual void setObjectValue(TableView* table, const ValueRef& value, TableColumn* column,
                              int32_t row) {
    (void)table;
    (void)value;
    (void)column;
    (void)row;
  }
};

class TableDelegate {
 public:
  virtual ~TableDelegate() = default;
  virtual bool selectionShouldChangeInTableView(TableView* table) {
    (void)table;
    return true;
  }
  virtual bool shouldSelectRow(TableView* table, int32_t row) {
    (void)table;
    (void)row;
    return true;
  }
  virtual void tableViewSelectionDidChange(TableView* table) { (void)table; }
};

class TableView : public Control {
 public:
  explicit TableView(QTableView* view);
  ~TableView() override;
  static std::unique_ptr<TableView> create(QWidget* parent = nullptr);  // new widget
  static QTableView* tableViewOf(QWidget* widget);
  QTableView* qtTableView() const;

  // Neither is owned; null detaches.
  void setDataSource(TableDataSource* source);
  void setDelegate(TableDelegate* delegate);

  // Columns in display order; the table owns them.
  TableColumn* addTableColumn(const std::string& identifier, const std::string& title,
                              int width = 0);
  TableColumn* tableColumnWithIdentifier(const std::string& identifier) const;
  const std::vector<std::unique_ptr<TableColumn>>& tableColumns() const { return columns_; }

  // Asks the data source again for every row; the selection stays while its
  // row still exists.
  void reloadData();
  int32_t numberOfRows() const;
  int32_t selectedRow() const;  // -1 when none
  int32_t numberOfSelectedRows() const;
  // The program's selection: one row (the last given) or none.
  void selectRowIndexes(const std::vector<int32_t>& rows, bool extend);
  void deselectRow(int32_t row);
  void deselectAll();

  void setFont(const Font& f) override;

 private:
  struct Model;
  struct SelectionModel;
  struct Painter;
  friend struct Model;
  friend struct SelectionModel;
  friend struct Painter;
  void reportSelectionIfChanged();

  std::vector<std::unique_ptr<TableColumn>> columns_;
  TableDataSource* dataSource_ = nullptr;
  TableDelegate* delegate_ = nullptr;
  Model* model_ = nullptr;  // children of the Qt view
  SelectionModel* selection_ = nullptr;
  Painter* painter_ = nullptr;
  int32_t reportedRow_ = -1;
  int programmatic_ = 0;
};

// Registers TableView for the layouts' "QTableView" widgets.
void registerTableViewLayoutClass();

}  // namespace ZR_NS::platform
