/*
 * Shows one page of the file on a white sheet and keeps the slow page drawing apart from the quick
 * recolouring. A new file, sheet or page goes through requestPage to the renderer, whose answer
 * arrives in delivered; that composes sheet_, and recolour derives shown_ from it. A colour change
 * enters at recolour, so it asks for no new drawing. The pages the arrows walk are held in
 * rangePages_, worked out from ranges_ and pages_ whenever either changes by a setter or a
 * delivery.
 */
#include "preview_widget.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "json_text.h"

namespace ZR_NS::host {

namespace {

// Of the sheet's shorter edge, the blank margin around the page.
constexpr double kSheetMarginShare = 0.04;
constexpr int kWaitSliceMs = 5;

}  // namespace

PreviewWidget::PreviewWidget(QWidget* parent)
    : QWidget(parent), renderer_([this](const PreviewPage& page) { delivered(page); }) {
  setObjectName(QStringLiteral("preview"));
  picture_ = new QLabel;
  picture_->setObjectName(QStringLiteral("preview_picture"));
  picture_->setAccessibleName(tr("Print preview"));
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
  previous_->setAccessibleName(tr("Previous page"));
  next_ = new QToolButton;
  next_->setObjectName(QStringLiteral("preview_next"));
  next_->setArrowType(Qt::RightArrow);
  next_->setAccessibleName(tr("Next page"));
  pageLabel_ = new QLabel;
  pageLabel_->setObjectName(QStringLiteral("preview_page"));
  auto* note = new QLabel(tr("The printer's own colour profiles are not shown."));
  note->setObjectName(QStringLiteral("preview_note"));
  note->setWordWrap(true);
  note->setFixedWidth(kPreviewSheetEdge);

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
  // Last, because the answer writes to the labels and arrows made above.
  requestPage();
}

void PreviewWidget::setFile(const std::string& path) {
  if (path == file_) return;
  file_ = path;
  // The old page number and count mean nothing for another file; delivered fills in the new count.
  page_ = 1;
  pages_ = 0;
  requestPage();
}

void PreviewWidget::setSheet(QSizeF paper, bool landscape) {
  // A paper with no width or height cannot be scaled to a sheet, so the last usable one stays.
  if (paper.isEmpty()) return;
  if (paper == paper_ && landscape == landscape_) return;
  paper_ = paper;
  landscape_ = landscape;
  requestPage();
}

void PreviewWidget::setPageRanges(const std::string& ranges) {
  if (ranges == ranges_) return;
  ranges_ = ranges;
  rangePages_ = pagesInRanges(ranges_, pages_);
  // The page on show stays when the new range holds it; otherwise the first page of the range is
  // asked for. With page 1 shown, "3-5" of ten pages moves to page 3, while "1-3" draws nothing
  // new.
  if (!rangePages_.empty() &&
      std::find(rangePages_.begin(), rangePages_.end(), page_) == rangePages_.end()) {
    page_ = rangePages_.front();
    requestPage();
  }
  updateArrows();
}

void PreviewWidget::setColors(const PreviewColors& colors) {
  if (colors == colors_) return;
  colors_ = colors;
  recolour();
}

void PreviewWidget::step(int by) {
  auto at = std::find(rangePages_.begin(), rangePages_.end(), page_);
  if (at == rangePages_.end()) return;
  // Signed arithmetic, so that stepping back from index 0 gives -1 and is clamped to 0 instead of
  // wrapping. In pages 1, 3, 5 a step of 1 from page 3 shows page 5, and another stays there.
  const auto index = std::clamp<std::ptrdiff_t>(at - rangePages_.begin() + by, 0,
                                                std::ptrdiff_t(rangePages_.size()) - 1);
  const int page = rangePages_[size_t(index)];
  if (page == page_) return;
  page_ = page;
  requestPage();
}

QSize PreviewWidget::sheetSize() const {
  // The longer edge becomes kPreviewSheetEdge: 595 by 842 points give a sheet of 254 by 360
  // pixels, or 360 by 254 in landscape.
  QSizeF paper = landscape_ ? paper_.transposed() : paper_;
  return paper.scaled(kPreviewSheetEdge, kPreviewSheetEdge, Qt::KeepAspectRatio).toSize();
}

void PreviewWidget::requestPage() {
  const QSize sheet = sheetSize();
  // Taken off both sides: a 254 by 360 sheet has a margin of 10, which leaves a box of 234 by 340
  // for the page.
  const int margin = int(std::min(sheet.width(), sheet.height()) * kSheetMarginShare);
  renderer_.request(file_, page_, sheet - QSize(2 * margin, 2 * margin));
}

void PreviewWidget::delivered(const PreviewPage& page) {
  pages_ = page.pages;
  // The renderer clamps the number it was asked for, so its answer replaces ours; 0 means nothing
  // was drawn and the request is kept.
  if (page.page > 0) page_ = page.page;
  rangePages_ = pagesInRanges(ranges_, pages_);
  updateArrows();
  if (page.image.isNull()) {
    showMessage(page.message.empty() ? std::string("The file cannot be shown.") : page.message);
    return;
  }
  const QSize size = sheetSize();
  QImage sheet(size, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  {
    // The inner block ends the painter before sheet_ takes the image, since a QImage still being
    // painted on is copied in full.
    QPainter painter(&sheet);
    // Shrinks a picture that is larger than the sheet but never enlarges one, which would eat the
    // margin. A 234 by 331 picture on a 254 by 360 sheet keeps its size and lands at 10, 14.
    const QSize drawn =
        page.image.size().scaled(size, Qt::KeepAspectRatio).boundedTo(page.image.size());
    const QPoint at((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2);
    painter.drawImage(QRect(at, drawn), page.image);
  }
  sheet_ = sheet;
  message_->clear();
  message_->hide();
  recolour();
}

void PreviewWidget::showMessage(const std::string& message) {
  // Both images go, so that a later colour change finds no sheet to recolour and report says
  // nothing is shown.
  sheet_ = QImage();
  shown_ = QImage();
  picture_->clear();
  message_->setText(QString::fromStdString(message));
  message_->show();
}

void PreviewWidget::recolour() {
  if (sheet_.isNull()) return;
  // Starts from the uncoloured sheet each time, so repeated changes do not add up.
  shown_ = applyPreviewColors(sheet_, colors_);
  picture_->setPixmap(QPixmap::fromImage(shown_));
}

void PreviewWidget::updateArrows() {
  auto at = std::find(rangePages_.begin(), rangePages_.end(), page_);
  const bool known = at != rangePages_.end();
  previous_->setEnabled(known && at != rangePages_.begin());
  // The test of known comes first, because stepping past the end iterator is undefined.
  next_->setEnabled(known && at + 1 != rangePages_.end());
  pageLabel_->setText(pages_ > 0 ? tr("Page %1 of %2").arg(page_).arg(pages_) : QString());
}

// Events are served while waiting, so other handlers, and through them this widget's setters, can
// run before it returns. The time is checked between slices, so the wait may last slightly longer
// than ms.
bool PreviewWidget::waitForPicture(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (renderer_.busy()) {
    if (timer.elapsed() >= ms) return false;
    QEventLoop loop;
    loop.processEvents(QEventLoop::AllEvents, kWaitSliceMs);
    // processEvents returns early when nothing is pending; the pause keeps the loop from spinning.
    QThread::msleep(1);
  }
  return true;
}

std::string PreviewWidget::report() const {
  return JsonObject()
      .add("page", jsonInt(shown_.isNull() ? 0 : page_))
      .add("pages", jsonInt(pages_))
      .add("shown", jsonBool(!shown_.isNull()))
      .str();
}

}  // namespace ZR_NS::host
