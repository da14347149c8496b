#include "host/window/preview_widget.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "host/host_texts.h"
#include "host/script/json_text.h"
#include "host/window/preview_layout.h"

namespace ZR_NS::host {

namespace {

// Of the sheet's shorter edge, the blank margin around the pages.
constexpr double kSheetMarginShare = 0.04;
// Between the pages of a sheet that carries several, on each side.
constexpr int kCellGap = 2;
// The line around each page of such a sheet, where a white page meets the
// white sheet.
const QColor kPageEdge(190, 190, 190);
constexpr int kWaitSliceMs = 5;
constexpr const char* kDefaultOrder = "lrtb";

// "1–4, 7": the pages as runs.
QString pageRuns(const std::vector<int>& pages) {
  QStringList runs;
  for (size_t i = 0; i < pages.size();) {
    size_t j = i;
    while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1) ++j;
    runs << (j == i ? QString::number(pages[i])
                    : QStringLiteral("%1–%2").arg(pages[i]).arg(pages[j]));
    i = j + 1;
  }
  return runs.join(QStringLiteral(", "));
}

}  // namespace

PreviewWidget::PreviewWidget(QWidget* parent)
    : QWidget(parent),
      renderer_([this](const PreviewSheetPages& sheet) { delivered(sheet); }),
      order_(kDefaultOrder) {
  setObjectName(QStringLiteral("preview"));
  picture_ = new QLabel;
  picture_->setObjectName(QStringLiteral("preview_picture"));
  picture_->setAccessibleName(hostText(HostText::PreviewName));
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setFixedSize(kPreviewSheetEdge, kPreviewSheetEdge);
  // A darker ground, so that a white sheet shows its edges.
  picture_->setAutoFillBackground(true);
  picture_->setBackgroundRole(QPalette::Mid);
  message_ = new QLabel;
  message_->setObjectName(QStringLiteral("preview_message"));
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignCenter);
  message_->setFixedWidth(kPreviewSheetEdge);
  previous_ = new QToolButton;
  previous_->setObjectName(QStringLiteral("preview_previous"));
  previous_->setArrowType(Qt::LeftArrow);
  previous_->setAccessibleName(hostText(HostText::PreviewPreviousSheet));
  next_ = new QToolButton;
  next_->setObjectName(QStringLiteral("preview_next"));
  next_->setArrowType(Qt::RightArrow);
  next_->setAccessibleName(hostText(HostText::PreviewNextSheet));
  pageLabel_ = new QLabel;
  pageLabel_->setObjectName(QStringLiteral("preview_page"));
  auto* note = new QLabel(hostText(HostText::PreviewProfilesNote));
  note->setObjectName(QStringLiteral("preview_note"));
  note->setWordWrap(true);
  note->setFixedWidth(kPreviewSheetEdge);
  note->hide();  // until a printer whose profiles the panel asks for
  profilesNote_ = note;

  auto* arrows = new QHBoxLayout;
  arrows->addStretch(1);
  arrows->addWidget(previous_);
  arrows->addWidget(pageLabel_);
  arrows->addWidget(next_);
  arrows->addStretch(1);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(0, 0, 0, 0);
  all->addWidget(picture_);
  all->addWidget(message_);
  all->addLayout(arrows);
  all->addWidget(note);
  all->addStretch(1);

  // Informational parts, outside the dialog's Tab order of its controls;
  // the arrows answer clicks.
  previous_->setFocusPolicy(Qt::ClickFocus);
  next_->setFocusPolicy(Qt::ClickFocus);
  connect(previous_, &QToolButton::clicked, this, [this] { step(-1); });
  connect(next_, &QToolButton::clicked, this, [this] { step(1); });
  requestSheet();
}

void PreviewWidget::setFile(const std::string& path) {
  if (path == file_) return;
  file_ = path;
  sheet_ = 1;
  sheets_ = 0;
  pages_ = 0;
  shownPages_.clear();
  requestSheet();
}

void PreviewWidget::setSheet(QSizeF paper, bool landscape) {
  if (paper.isEmpty()) return;
  if (paper == paper_ && landscape == landscape_) return;
  paper_ = paper;
  landscape_ = landscape;
  requestSheet();
}

void PreviewWidget::setPageRanges(const std::string& ranges) {
  if (ranges == ranges_) return;
  ranges_ = ranges;
  sheet_ = sheetKeepingFirstPage();
  requestSheet();
}

void PreviewWidget::setNumberUp(int numberUp, const std::string& order) {
  numberUp = previewNumberUp(numberUp);
  const std::string& newOrder = order.empty() ? std::string(kDefaultOrder) : order;
  if (numberUp == numberUp_ && newOrder == order_) return;
  numberUp_ = numberUp;
  order_ = newOrder;
  sheet_ = sheetKeepingFirstPage();
  requestSheet();
}

void PreviewWidget::setColors(const PreviewColors& colors) {
  if (colors == colors_) return;
  colors_ = colors;
  recolour();
}

void PreviewWidget::step(int by) {
  if (sheets_ <= 0) return;
  const int sheet = std::clamp(sheet_ + by, 1, sheets_);
  if (sheet == sheet_) return;
  sheet_ = sheet;
  requestSheet();
}

int PreviewWidget::sheetKeepingFirstPage() const {
  if (shownPages_.empty()) return 1;
  std::vector<int> pages = pagesInRanges(ranges_, pages_);
  if (pages.empty()) pages = pagesInRanges({}, pages_);
  const auto at = std::find(pages.begin(), pages.end(), shownPages_.front());
  if (at == pages.end()) return 1;
  return int(at - pages.begin()) / numberUp_ + 1;
}

QSize PreviewWidget::sheetSize() const {
  QSizeF paper = landscape_ ? paper_.transposed() : paper_;
  return paper.scaled(kPreviewSheetEdge, kPreviewSheetEdge, Qt::KeepAspectRatio).toSize();
}

std::vector<QRect> PreviewWidget::pageCells() const {
  const QSize sheet = sheetSize();
  const int margin = int(std::min(sheet.width(), sheet.height()) * kSheetMarginShare);
  const QRect area = QRect(QPoint(0, 0), sheet).adjusted(margin, margin, -margin, -margin);
  std::vector<QRect> cells = previewSheetCells(area, numberUp_, order_);
  if (numberUp_ > 1) {
    for (QRect& cell : cells) cell.adjust(kCellGap, kCellGap, -kCellGap, -kCellGap);
  }
  return cells;
}

void PreviewWidget::requestSheet() {
  renderer_.request(file_, ranges_, sheet_, numberUp_, pageCells().front().size());
}

void PreviewWidget::delivered(const PreviewSheetPages& sheet) {
  pages_ = sheet.pages;
  sheets_ = sheet.sheets;
  if (sheet.sheet > 0) sheet_ = sheet.sheet;
  shownPages_ = sheet.pageNumbers;
  updateArrows();
  if (sheet.images.empty()) {
    const std::string text = previewMessageText(sheet.message);
    showMessage(text.empty() ? hostTextUtf8(HostText::PreviewNotShown) : text);
    return;
  }
  const QSize size = sheetSize();
  QImage drawn(size, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    QPainter painter(&drawn);
    const std::vector<QRect> cells = pageCells();
    for (size_t i = 0; i < sheet.images.size() && i < cells.size(); ++i) {
      const QImage& page = sheet.images[i];
      const QRect& cell = cells[i];
      const QSize fitted =
          page.size().scaled(cell.size(), Qt::KeepAspectRatio).boundedTo(page.size());
      const QRect at(cell.topLeft() + QPoint((cell.width() - fitted.width()) / 2,
                                             (cell.height() - fitted.height()) / 2),
                     fitted);
      painter.drawImage(at, page);
      if (numberUp_ > 1) {
        painter.setPen(kPageEdge);
        painter.drawRect(at.adjusted(0, 0, -1, -1));
      }
    }
  }
  drawn_ = drawn;
  message_->clear();
  message_->hide();
  recolour();
}

void PreviewWidget::showMessage(const std::string& message) {
  drawn_ = QImage();
  shown_ = QImage();
  picture_->clear();
  message_->setText(QString::fromStdString(message));
  message_->show();
}

void PreviewWidget::recolour() {
  if (drawn_.isNull()) return;
  shown_ = applyPreviewColors(drawn_, colors_);
  picture_->setPixmap(QPixmap::fromImage(shown_));
}

void PreviewWidget::updateArrows() {
  const bool known = sheets_ > 0;
  previous_->setEnabled(known && sheet_ > 1);
  next_->setEnabled(known && sheet_ < sheets_);
  QString label;
  if (pages_ > 0 && !shownPages_.empty()) {
    // One page to a sheet reads as pages; more as sheets and their pages.
    if (numberUp_ == 1) {
      label = hostText(HostText::PreviewPageOf).arg(shownPages_.front()).arg(pages_);
    } else {
      label = hostText(shownPages_.size() == 1 ? HostText::PreviewSheetPage
                                               : HostText::PreviewSheetPages)
                  .arg(sheet_)
                  .arg(sheets_)
                  .arg(pageRuns(shownPages_));
    }
  }
  pageLabel_->setText(label);
}

bool PreviewWidget::waitForPicture(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (renderer_.busy()) {
    if (timer.elapsed() >= ms) return false;
    QEventLoop loop;
    loop.processEvents(QEventLoop::AllEvents, kWaitSliceMs);
    QThread::msleep(1);
  }
  return true;
}

std::string PreviewWidget::report() const {
  const bool shown = !shown_.isNull();
  return JsonObject()
      .add("page", jsonInt(shown && !shownPages_.empty() ? shownPages_.front() : 0))
      .add("pages", jsonInt(pages_))
      .add("shown", jsonBool(shown))
      .str();
}

void PreviewWidget::showProfilesNote(bool shown) {
  profilesNote_->setVisible(shown);
}

}  // namespace ZR_NS::host
