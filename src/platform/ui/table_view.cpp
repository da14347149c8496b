/*
 * Shows the rows of a data source in a QTableView, through three Qt helpers that are children of
 * the view. The model holds no values and asks the data source each time Qt wants one; the painter
 * lets drawing cells paint themselves; the selection model holds at most one row and lets the
 * delegate refuse a change. The helpers reach the wrapper by plain pointer, which the destructor
 * clears because the view may live longer. Changes made by code raise programmatic_ to keep the
 * delegate from being asked, but it is still told of a new row through reportSelectionIfChanged.
 */
#include "platform/ui/table_view.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariant>

#include "platform/ui/bundle.h"
#include "platform/ui/widget_support.h"

namespace ZR_NS::platform {
namespace {

// Dynamic properties of a layout's QTableView that declare its columns.
constexpr const char* kColumnIdentifiersProperty = "columnIdentifiers";
constexpr const char* kColumnTitlesProperty = "columnTitles";
constexpr const char* kCheckBoxColumnsProperty = "checkBoxColumns";
constexpr const char* kColumnWidthsProperty = "columnWidths";
constexpr const char* kStretchColumnsProperty = "stretchColumns";

QString valueText(const ValueRef& v) {
  if (!v) return {};
  switch (v->type()) {
    case Value::Type::String:
      return QString::fromStdString(v->stringValue());
    case Value::Type::Integer:
    case Value::Type::Boolean:
      return QString::number(v->integerValue());
    case Value::Type::Real:
      return QString::number(v->realValue());
    default:
      return {};
  }
}

// Takes a string list or one comma-separated text. Empty parts are kept so that positions still
// match the identifiers: "a,,c" gives three entries, the second empty. An empty text gives no
// entries, where split would give one empty entry.
QStringList stringListProperty(const QObject* o, const char* name) {
  const QVariant v = o->property(name);
  if (v.typeId() == QMetaType::QStringList) return v.toStringList();
  const QString s = v.toString();
  return s.isEmpty() ? QStringList() : s.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

}  // namespace

struct TableView::Model : QAbstractTableModel {
  Model(TableView* table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}

  int rowCount(const QModelIndex& parent) const override {
    // A valid parent asks for the children of a cell, and a flat table has none.
    if (parent.isValid() || !table_ || !table_->dataSource_) return 0;
    return std::max(0, table_->dataSource_->numberOfRowsInTableView(table_));
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() || !table_ ? 0 : static_cast<int>(table_->columns_.size());
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (!table_ || orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= columnCount({})) return {};
    return QString::fromStdString(table_->columns_[static_cast<size_t>(section)]->title());
  }

  // Null for an index outside the columns or once the wrapper is gone, so callers need just this
  // one test. The row is not checked.
  TableColumn* column(const QModelIndex& index) const {
    if (!table_ || !index.isValid() || index.column() >= columnCount({})) return nullptr;
    return table_->columns_[static_cast<size_t>(index.column())].get();
  }

  // Answers one role of one cell. A column has a single cell object for all its rows, so whatever
  // the data source sets on it holds just until the next row is asked for.
  QVariant data(const QModelIndex& index, int role) const override {
    TableColumn* col = column(index);
    if (!col || !table_->dataSource_) return {};
    Cell* cell = col->dataCell();
    const Cell::Kind kind = cell ? cell->kind() : Cell::Kind::kText;
    if (role == Qt::FontRole)
      return cell && cell->hasFont() ? QVariant(toQFont(cell->font())) : QVariant();
    // Roles that need no value leave before the data source is called. A drawing cell answers with
    // its image and no text; a check box column answers with its title and its state.
    const bool wanted = (role == Qt::DisplayRole && kind != Cell::Kind::kDrawing) ||
                        (role == Qt::CheckStateRole && kind == Cell::Kind::kCheckBox) ||
                        (role == Qt::DecorationRole && kind == Cell::Kind::kDrawing);
    if (!wanted) return {};
    // The data source may set up the column's cell for this row (its image).
    const ValueRef value = table_->dataSource_->objectValueForTableColumn(table_, col, index.row());
    switch (role) {
      case Qt::DisplayRole:
        return kind == Cell::Kind::kCheckBox ? QString::fromStdString(cell->title())
                                             : valueText(value);
      case Qt::CheckStateRole:
        // A missing value shows as unchecked, and a nonzero one, -1 included, as checked.
        return value && value->integerValue() != 0 ? Qt::Checked : Qt::Unchecked;
      // The image is read after the data source was asked, since that call may have just set it.
      default:
        return cell && cell->image() ? QVariant(QPixmap::fromImage(cell->image()->pixels()))
                                     : QVariant();
    }
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    TableColumn* col = column(index);
    if (!col) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (col->dataCell() && col->dataCell()->kind() == Cell::Kind::kCheckBox) {
      // Without this flag Qt's delegate ignores clicks on the box and setData is not reached.
      f |= Qt::ItemIsUserCheckable;
    }
    return f;
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    TableColumn* col = column(index);
    if (!col || role != Qt::CheckStateRole || !table_->dataSource_ || !col->dataCell() ||
        col->dataCell()->kind() != Cell::Kind::kCheckBox) {
      return false;
    }
    // Anything but fully checked, a partial state included, is stored as 0.
    const bool on = value.toInt() == Qt::Checked;
    table_->dataSource_->setObjectValue(table_, Value::integer(on ? 1 : 0), col, index.row());
    // Announces the whole row, so the view asks the data source again: a value it did not accept
    // goes back to the old state, and other columns that depend on it are refreshed.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount({}) - 1));
    return true;
  }

  void reset() {
    beginResetModel();
    endResetModel();
  }

  TableView* table_;
};

// Reduces the selection commands of the view to one full row or none, after asking the delegate.
struct TableView::SelectionModel : QItemSelectionModel {
  SelectionModel(TableView* table, QAbstractItemModel* model, QObject* parent)
      : QItemSelectionModel(model, parent), table_(table) {}

  using QItemSelectionModel::select;

  // selectedRows lists rows that are selected in all their columns, which is why selectOnly spans
  // the full width.
  int selectedRow() const {
    const QModelIndexList rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
  }

  // The row that the command would leave selected; the table holds one.
  int prospectiveRow(const QItemSelection& selection, SelectionFlags command) const {
    // With row 2 selected, ClearAndSelect on row 5 gives 5, Toggle on row 2 gives -1, Deselect on
    // row 4 leaves 2, and Clear with an empty selection gives -1. Of several rows given, the first
    // one counts.
    const int current = selectedRow();
    const int given = selection.isEmpty() ? -1 : selection.indexes().first().row();
    int row = command.testFlag(Clear) ? -1 : current;
    if (given < 0) return row;
    if (command.testFlag(Select)) return given;
    if (command.testFlag(Toggle)) return given == current ? -1 : given;
    if (command.testFlag(Deselect) && given == current) return -1;
    return row;
  }

  // Calls the base class directly, because the override below ends here and would recurse. A row
  // out of range clears the selection.
  void selectOnly(int row) {
    const int columns = model()->columnCount();
    if (row < 0 || columns <= 0 || row >= model()->rowCount()) {
      QItemSelectionModel::select(QItemSelection(), Clear);
    } else {
      QItemSelectionModel::select(
          QItemSelection(model()->index(row, 0), model()->index(row, columns - 1)), ClearAndSelect);
    }
  }

  void select(const QItemSelection& selection, SelectionFlags command) override {
    if (command == NoUpdate) return;
    const int row = prospectiveRow(selection, command);
    // The delegate is asked only if the row would really change, so selecting the current row
    // again asks nothing. Clearing the selection needs just the first consent, as there is no row
    // to approve.
    if (!table_->programmatic_ && table_->delegate_ && row != selectedRow()) {
      if (!table_->delegate_->selectionShouldChangeInTableView(table_)) return;
      if (row >= 0 && !table_->delegate_->shouldSelectRow(table_, row)) return;
    }
    selectOnly(row);
  }

  TableView* table_;
};

struct TableView::Painter : QStyledItemDelegate {
  Painter(TableView* table, QObject* parent) : QStyledItemDelegate(parent), table_(table) {}

  // Cells of other kinds are left to Qt. A drawing cell is painted over the item's panel, so the
  // panel has to come first.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const Model* model = table_->model_;
    TableColumn* col = model ? model->column(index) : nullptr;
    Cell* cell = col ? col->dataCell() : nullptr;
    if (!cell || cell->kind() != Cell::Kind::kDrawing) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With icon and text removed, the style draws the background and selection alone and the
    // content is left to the cell.
    background.icon = QIcon();
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    // Ask the data source for the row first: it sets the cell up for it.
    (void)index.data(Qt::DecorationRole);
    const QRect r = option.rect;
    const double height = widget ? widget->height() : r.bottom();
    GraphicsContext context(painter, table_->isFlipped(), height);
    cell->drawInteriorWithFrame(
        {double(r.x()), double(r.y()), double(r.width()), double(r.height())}, table_, context);
  }

  TableView* table_;
};

TableColumn::TableColumn(std::string identifier, std::string title)
    : identifier_(std::move(identifier)),
      title_(std::move(title)),
      cell_(std::make_unique<Cell>()) {}

void TableColumn::setDataCell(std::unique_ptr<Cell> cell) {
  // A null cell is replaced by a default one, so a column is not left without a cell.
  cell_ = cell ? std::move(cell) : std::make_unique<Cell>();
}

TableView::TableView(QTableView* view) : Control(view) {
  if (!view) return;
  model_ = new Model(this, view);
  view->setModel(model_);
  // setModel has given the view a selection model of its own, and setSelectionModel does not
  // delete the one it replaces. It is therefore remembered here and deleted after the exchange.
  QItemSelectionModel* old = view->selectionModel();
  // Built on model_ after setModel, because a view refuses a selection model that works on another
  // model.
  selection_ = new SelectionModel(this, model_, view);
  view->setSelectionModel(selection_);
  delete old;
  painter_ = new Painter(this, view);
  view->setItemDelegate(painter_);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->hide();
  // selection_ is also the receiver of this connection, which lets the destructor cut it by naming
  // selection_ on both sides.
  QObject::connect(selection_, &QItemSelectionModel::selectionChanged, selection_,
                   [this] { reportSelectionIfChanged(); });

  // Titles and widths are matched to the identifiers by position, check boxes and stretching by
  // identifier. Identifiers "on,name" with widths "20" and check box column "on" give a check box
  // column 20 wide and a text column with Qt's default width and, without titles, an empty header.
  const QStringList ids = stringListProperty(view, kColumnIdentifiersProperty);
  const QStringList titles = stringListProperty(view, kColumnTitlesProperty);
  const QStringList checks = stringListProperty(view, kCheckBoxColumnsProperty);
  const QStringList widths = stringListProperty(view, kColumnWidthsProperty);
  for (qsizetype i = 0; i < ids.size(); ++i) {
    TableColumn* col = addTableColumn(ids[i].toStdString(),
                                      i < titles.size() ? titles[i].toStdString() : std::string(),
                                      i < widths.size() ? widths[i].toInt() : 0);
    if (checks.contains(ids[i])) col->setDataCell(std::make_unique<Cell>(Cell::Kind::kCheckBox));
  }
  // Columns that share the spare width; the others take what their title
  // and cells need, so together they fill the table and nothing that fits
  // is cut.
  const QStringList stretch = stringListProperty(view, kStretchColumnsProperty);
  if (!stretch.isEmpty()) {
    // Resize modes are set per section, so the columns must exist by now. Both modes compute the
    // width themselves and so override columnWidths.
    QHeaderView* header = view->horizontalHeader();
    for (qsizetype i = 0; i < ids.size(); ++i) {
      header->setSectionResizeMode(
          int(i), stretch.contains(ids[i]) ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
  }
  // Rows as high as their cells' fonts need.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

TableView::~TableView() {
  // The Qt objects may outlive this wrapper; cut them loose.
  if (qtTableView()) {
    // If the view is already gone, its child helpers went with it and are not touched. Otherwise
    // the pointers are cleared before the model is detached, so that a call from Qt during that
    // step finds no table.
    model_->table_ = nullptr;
    dataSource_ = nullptr;
    delegate_ = nullptr;
    QObject::disconnect(selection_, nullptr, selection_, nullptr);
    selection_->table_ = nullptr;
    painter_->table_ = nullptr;
    qtTableView()->setModel(nullptr);
  }
}

std::unique_ptr<TableView> TableView::create(QWidget* parent) {
  ensureApplication();
  return std::make_unique<TableView>(new QTableView(parent));
}

QTableView* TableView::tableViewOf(QWidget* widget) {
  return qobject_cast<QTableView*>(widget);
}

QTableView* TableView::qtTableView() const {
  return qobject_cast<QTableView*>(widget());
}

void TableView::setDataSource(TableDataSource* source) {
  // Set before the reload, which asks the new source for its rows. The source is not owned; null
  // gives an empty table.
  dataSource_ = source;
  reloadData();
}

void TableView::setDelegate(TableDelegate* delegate) {
  delegate_ = delegate;
}

TableColumn* TableView::addTableColumn(const std::string& identifier, const std::string& title,
                                       int width) {
  columns_.push_back(std::make_unique<TableColumn>(identifier, title));
  // The reset makes Qt read the column count again. It must follow the push and precede setting
  // the width, because the new section has to exist: the third column is section 2.
  if (model_) model_->reset();
  if (width > 0 && qtTableView()) {
    qtTableView()->setColumnWidth(static_cast<int>(columns_.size()) - 1, width);
  }
  // The pointer stays valid when more columns are added, since the vector holds owning pointers
  // and not the columns themselves.
  return columns_.back().get();
}

TableColumn* TableView::tableColumnWithIdentifier(const std::string& identifier) const {
  for (const auto& c : columns_) {
    if (c->identifier() == identifier) return c.get();
  }
  return nullptr;
}

void TableView::reloadData() {
  if (!model_ || !qtTableView()) return;
  // Read before the reset, which drops the selection. The row is kept by number, not by content:
  // row 2 of a list cut to 3 rows is selected again without a report, while row 4 is lost and the
  // delegate hears of no selection.
  const int32_t kept = selectedRow();
  // A counter and not a flag, so that a nested change does not end the outer one's mark.
  ++programmatic_;
  model_->reset();  // the selection model clears itself without a signal
  if (kept >= 0 && kept < numberOfRows()) selection_->selectOnly(kept);
  reportSelectionIfChanged();
  --programmatic_;
  qtTableView()->viewport()->update();
}

int32_t TableView::numberOfRows() const {
  return model_ && qtTableView() ? model_->rowCount({}) : 0;
}

int32_t TableView::selectedRow() const {
  return selection_ && qtTableView() ? selection_->selectedRow() : -1;
}

int32_t TableView::numberOfSelectedRows() const {
  return selection_ && qtTableView() ? static_cast<int32_t>(selection_->selectedRows().size()) : 0;
}

// The table holds one row, so the last one given wins: 1, 4, 6 selects 6. With no rows, extend
// leaves the selection as it is, and otherwise it is cleared.
void TableView::selectRowIndexes(const std::vector<int32_t>& rows, bool extend) {
  if (!selection_ || !qtTableView()) return;
  if (rows.empty() && extend) return;
  ++programmatic_;
  selection_->selectOnly(rows.empty() ? -1 : rows.back());
  --programmatic_;
}

void TableView::deselectRow(int32_t row) {
  if (selectedRow() == row && row >= 0) deselectAll();
}

void TableView::deselectAll() {
  selectRowIndexes({}, false);
}

void TableView::setFont(const Font& f) {
  if (QTableView* v = qtTableView()) v->setFont(toQFont(f));
}

void TableView::reportSelectionIfChanged() {
  const int32_t row = selectedRow();
  if (row == reportedRow_) return;
  // Stored before the delegate is called, so that if it changes the selection in its callback, the
  // nested report compares with the new row.
  reportedRow_ = row;
  if (delegate_) delegate_->tableViewSelectionDidChange(this);
}

void registerTableViewLayoutClass() {
  // Registered under Qt's own class name with the same base, so the loader still builds a plain
  // QTableView and this function wraps it. Must run before a layout with a table is loaded;
  // otherwise a named table gets the general View wrapper.
  registerLayoutClass({"QTableView", "QTableView", [](QWidget* widget) -> std::unique_ptr<Object> {
                         QTableView* view = TableView::tableViewOf(widget);
                         if (!view) return nullptr;
                         return std::make_unique<TableView>(view);
                       }});
}

}  // namespace ZR_NS::platform
