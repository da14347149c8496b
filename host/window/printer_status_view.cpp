/*
 * Turns a printer's status into a message label and a grid of supply bars, and reports the same
 * state as JSON. showStatus keeps a copy of the status and of the reasons filtered from it, then
 * rebuilds the grid from nothing, so no bar carries over an earlier value. report reads those
 * copies and not the labels, so its names are whole where the screen cuts them. The constructor
 * ends with an empty status, which leaves the view hidden.
 */
#include "host/window/printer_status_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "host/host_texts.h"
#include "host/script/json_text.h"
#include "host/window/pane_widgets.h"
#include "platform/ui/qt_text.h"

namespace ZR_NS::host {

namespace {

using platform::fromQt;
using platform::toQt;

constexpr int kBarWidth = 96;
constexpr int kBarHeight = 10;
// Names longer than this are cut with an ellipsis (the tooltip has them whole).
constexpr int kLongestNameWidth = 160;
constexpr int kFullLevel = 100;
// Supplies per row, and the most shown (CUPS's backends report up to 32; a
// printer that lists more cannot make the window endless).
constexpr int kSuppliesPerRow = 6;
constexpr size_t kMostSupplies = 32;
// A low supply's words stand out as the page-range field's mistakes do.
constexpr const char* kLowStyle = "QLabel { color: #b00020; }";

struct ReasonTextRow {
  std::string_view keyword;
  HostText text;
};

// Keywords are matched whole and with case, so a form with a suffix, such as "media-low-warning",
// finds no row here.
constexpr ReasonTextRow kReasonTexts[] = {
    {"media-empty", HostText::ReasonMediaEmpty},
    {"media-low", HostText::ReasonMediaLow},
    {"media-jam", HostText::ReasonMediaJam},
    {"door-open", HostText::ReasonDoorOpen},
    {"input-tray-missing", HostText::ReasonTrayMissing},
    {"output-area-full", HostText::ReasonOutputFull},
    {"toner-low", HostText::ReasonTonerLow},
    {"toner-empty", HostText::ReasonTonerEmpty},
    {"offline", HostText::ReasonOffline},
};

// Without a level the text is the unknown one, whatever low says. A low level has its percentage
// text set inside the low text.
QString levelText(const Supply& s) {
  if (!s.level) return hostText(HostText::SupplyUnknown);
  const QString percent = hostText(HostText::SupplyLevel, QString::number(*s.level));
  return s.low ? hostText(HostText::SupplyLow, percent) : percent;
}

// A supply's level as a bar in its colour (the palette's highlight when it
// has none); an unknown level is an empty frame.
class SupplyBar : public QWidget {
 public:
  explicit SupplyBar(const Supply& supply) : supply_(supply) {
    setFixedSize(kBarWidth, kBarHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // An outline drawn with a one-pixel pen reaches one pixel past its rectangle on the right and
    // below, so the frame is one smaller to keep those edges inside the widget.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    p.fillRect(frame, palette().base());
    if (supply_.level) {
      const QColor color =
          supply_.color.empty() ? palette().highlight().color() : QColor(toQt(supply_.color));
      // Half of kFullLevel is added to round to the nearest pixel. The frame is 95 wide, so 50
      // gives (4750 + 50) / 100 = 48, 1 gives 1 and 100 gives the full 95.
      const int filled = (frame.width() * *supply_.level + kFullLevel / 2) / kFullLevel;
      p.fillRect(QRect(frame.left(), frame.top(), filled, frame.height()), color);
    }
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(frame);
  }

 private:
  // A copy, so a repaint does not depend on the status the bar was made from.
  Supply supply_;
};

}  // namespace

QString reasonText(const std::string& keyword) {
  for (const ReasonTextRow& row : kReasonTexts) {
    if (row.keyword == keyword) return hostText(row.text);
  }
  return {};
}

PrinterStatusView::PrinterStatusView(QWidget* parent) : QWidget(parent) {
  setObjectName(kPrinterStatusViewName);
  message_ = named(new QLabel, kPrinterMessageName);
  message_->setWordWrap(true);
  // The message is shown literally; by default a QLabel would guess from the words whether to read
  // them as rich text.
  message_->setTextFormat(Qt::PlainText);
  supplies_ = named(new QWidget, kSuppliesName);
  supplies_->setAccessibleName(hostText(HostText::SuppliesName));
  suppliesLayout_ = new QGridLayout(supplies_);
  suppliesLayout_->setContentsMargins(0, 0, 0, 0);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(0, 0, 0, 0);
  all->addWidget(message_);
  all->addWidget(supplies_);
  showStatus({});
}

void PrinterStatusView::showStatus(const PrinterStatus& status) {
  status_ = status;
  // Cut in the kept copy, so report lists the same supplies as the grid.
  if (status_.supplies.size() > kMostSupplies) status_.supplies.resize(kMostSupplies);
  reasons_ = actionableReasons(status.reasons);
  QStringList lines;
  if (!status.message.empty()) lines << toQt(status.message);
  for (const std::string& reason : reasons_) lines << reasonText(reason);
  message_->setText(lines.join(QLatin1Char('\n')));
  message_->setVisible(!lines.isEmpty());

  // Each unit is the parent of its bar and words, so deleting it deletes both; the grid layout
  // itself stays and is filled again.
  while (QLayoutItem* item = suppliesLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (size_t i = 0; i < status_.supplies.size(); ++i) {
    const Supply& s = status_.supplies[i];
    auto* unit = new QWidget;
    auto* column = new QVBoxLayout(unit);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* bar = new SupplyBar(s);
    bar->setObjectName(toQt(kSupplyNamePrefix + std::to_string(i)));
    const QString whole = hostText(HostText::OptionChoice, toQt(s.name), levelText(s));
    bar->setAccessibleName(whole);
    bar->setToolTip(whole);
    auto* words = new QLabel;
    words->setTextFormat(Qt::PlainText);
    // Only the name is cut, before the level is added, so a long name cannot cost the level its
    // place in the text.
    const QString name =
        words->fontMetrics().elidedText(toQt(s.name), Qt::ElideRight, kLongestNameWidth);
    words->setText(hostText(HostText::OptionChoice, name, levelText(s)));
    words->setToolTip(whole);
    if (s.low) words->setStyleSheet(QString::fromLatin1(kLowStyle));
    column->addWidget(bar);
    column->addWidget(words);
    // Rows fill from the left: index 7 goes to row 7 / 6 = 1, column 7 % 6 = 1. Columns 0 to 5 are
    // used, which leaves column 6 empty for the stretch.
    suppliesLayout_->addWidget(unit, int(i) / kSuppliesPerRow, int(i) % kSuppliesPerRow,
                               Qt::AlignLeft | Qt::AlignTop);
  }
  // The bars keep to the left.
  suppliesLayout_->setColumnStretch(kSuppliesPerRow, 1);
  supplies_->setVisible(!status_.supplies.empty());
  setVisible(!lines.isEmpty() || !status_.supplies.empty());
}

std::string PrinterStatusView::report() const {
  std::vector<std::string> reasons, supplies;
  for (const std::string& keyword : reasons_) {
    reasons.push_back(JsonObject()
                          .add("keyword", jsonString(keyword))
                          .add("text", jsonString(fromQt(reasonText(keyword))))
                          .str());
  }
  for (const Supply& s : status_.supplies) {
    supplies.push_back(JsonObject()
                           .add("name", jsonString(s.name))
                           .add("level", s.level ? jsonInt(*s.level) : std::string("null"))
                           .add("color", jsonString(s.color))
                           .add("low", jsonBool(s.low))
                           .str());
  }
  // "shown" is the view's own hidden flag as showStatus set it, not whether it can be seen: it can
  // be true while the window around it is still closed.
  return JsonObject()
      .add("message", jsonString(status_.message))
      .add("reasons", jsonArray(reasons))
      .add("supplies", jsonArray(supplies))
      .add("shown", jsonBool(!isHidden()))
      .str();
}

}  // namespace ZR_NS::host
