/*
 * Shows one sheet of the job as it would print and lets the user turn the sheets. A change of
 * file, layout or sheet leads to requestSheet(), which asks the renderer for that sheet's pages.
 * delivered() checks that the pages coming back are the ones wanted, draw() composes them on the
 * paper, and recolour() puts the result on screen. A file's page count is known only from a
 * delivery, so a new file starts with a request for page 1, after which rechoose() works out
 * sheets_. A colour change goes straight to recolour() and draws no page anew.
 */
#include "host/window/preview_widget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <set>

#include "host/host_texts.h"
#include "host/script/json_text.h"

namespace ZR_NS::host {

namespace {

// The line around each page of a sheet that carries several, where a white
// page meets the white sheet.
const QColor kPageEdge(190, 190, 190);
constexpr int kWaitSliceMs = 5;
constexpr const char* kDefaultOrder = "lrtb";

// "1–4, 7": the pages as runs.
QString pageRuns(const std::vector<int>& pages) {
  QStringList runs;
  for (size_t i = 0; i < pages.size();) {
    // j moves to the end of an unbroken run: for 1, 2, 3, 4, 7 it goes from index 0 to 3, and the
    // next round finds 7 alone. Order counts, so 4, 3 stays two entries.
    size_t j = i;
    while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1) ++j;
    runs << (j == i ? QString::number(pages[i])
                    : QStringLiteral("%1–%2").arg(pages[i]).arg(pages[j]));
    i = j + 1;
  }
  return runs.join(QStringLiteral(", "));
}

// The pages as the renderer's range list: ascending, each once.
std::string rangeListOf(const std::vector<int>& pages) {
  // pagesInRanges() drops numbers that go backwards, so a sheet holding 4, 3 is asked for as 3,4.
  // draw() finds each page again by its number.
  const std::set<int> sorted(pages.begin(), pages.end());
  std::string out;
  for (int page : sorted) {
    if (!out.empty()) out += ',';
    out += std::to_string(page);
  }
  return out;
}

// Pixels per point of the paper on screen.
double screenScale(QSizeF paper) {
  // The longer side of the paper gets kPreviewSheetEdge pixels, so the sheet fits the square label
  // upright or turned. A paper without size gives 1 instead of a division by zero.
  const double longest = std::max(paper.width(), paper.height());
  return longest > 0 ? kPreviewSheetEdge / longest : 1.0;
}

}  // namespace

PreviewWidget::PreviewWidget(QWidget* parent)
    : QWidget(parent), renderer_([this](const PreviewSheetPages& sheet) { delivered(sheet); }) {
  setObjectName(QStringLiteral("preview"));
  job_.sheet.order = kDefaultOrder;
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
  layoutNote_ = new QLabel;
  layoutNote_->setObjectName(QStringLiteral("preview_layoutNote"));
  layoutNote_->setWordWrap(true);
  layoutNote_->setFixedWidth(kPreviewSheetEdge);
  layoutNote_->hide();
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
  all->addWidget(layoutNote_);
  all->addWidget(note);
  all->addStretch(1);

  // The arrows take the focus by Tab as by click; Page Up and Page Down
  // turn the sheets while the preview has it (keyPressEvent).
  previous_->setFocusPolicy(Qt::StrongFocus);
  next_->setFocusPolicy(Qt::StrongFocus);
  connect(previous_, &QToolButton::clicked, this, [this] { step(-1); });
  connect(next_, &QToolButton::clicked, this, [this] { step(1); });
  // file_ is still empty here, so this request comes back as the message that no file is chosen.
  requestSheet();
}

// The old count and sheets go with the old file; pages_ at 0 is what makes requestSheet() ask for
// page 1 first.
void PreviewWidget::setFile(const std::string& path) {
  if (path == file_) return;
  file_ = path;
  sheet_ = 1;
  pages_ = 0;
  sheets_.clear();
  shownPages_.clear();
  requestSheet();
}

// Completes the job, compares it with the current one and asks for a new sheet only when the one
// shown would change. The narrower setters copy job_, change their own fields and come through
// here, so the comparison is made in one place.
void PreviewWidget::setJob(const PreviewJob& wanted) {
  PreviewJob job = wanted;
  if (job.sheet.paper.isEmpty()) job.sheet.paper = job_.sheet.paper;
  job.sheet.numberUp = previewNumberUp(job.sheet.numberUp);
  job.choice.numberUp = job.sheet.numberUp;
  if (job.sheet.order.empty()) job.sheet.order = kDefaultOrder;
  const bool sameChoice = job.choice.ranges == job_.choice.ranges &&
                          job.choice.set == job_.choice.set &&
                          job.choice.reverse == job_.choice.reverse;
  const bool samePages = sameChoice && job.choice.numberUp == job_.choice.numberUp;
  const bool sameSheet =
      job.sheet.paper == job_.sheet.paper && job.sheet.imageable == job_.sheet.imageable &&
      job.sheet.landscape == job_.sheet.landscape && job.sheet.order == job_.sheet.order &&
      job.sheet.fitToPage == job_.sheet.fitToPage;
  const bool sameNotes =
      job.choice.twoSided == job_.choice.twoSided && job.postScript == job_.postScript;
  // Has to come before updateNotes(), rechoose() and requestSheet(), which all read job_.
  job_ = job;
  if (!sameNotes) updateNotes();
  // Copies and two-sided printing change the report's sheets, not the one shown.
  if (samePages && sameSheet) return;
  if (!samePages) {
    rechoose();
    // Other pages start at the first sheet; the same pages laid out anew
    // keep the first page shown in sight.
    sheet_ = 1;
    // With page 6 shown, going from one page to a sheet to four gives sheets 1–4 and 5–8, so sheet
    // 2 is chosen.
    if (sameChoice && !shownPages_.empty()) {
      for (size_t i = 0; i < sheets_.size(); ++i) {
        if (std::find(sheets_[i].begin(), sheets_[i].end(), shownPages_.front()) !=
            sheets_[i].end()) {
          sheet_ = int(i) + 1;
          break;
        }
      }
    }
  }
  requestSheet();
}

void PreviewWidget::setSheet(QSizeF paper, bool landscape) {
  if (paper.isEmpty()) return;
  PreviewJob job = job_;
  job.sheet.paper = paper;
  job.sheet.landscape = landscape;
  setJob(job);
}

void PreviewWidget::setPageRanges(const std::string& ranges) {
  PreviewJob job = job_;
  job.choice.ranges = ranges;
  setJob(job);
}

void PreviewWidget::setNumberUp(int numberUp, const std::string& order) {
  PreviewJob job = job_;
  // Only the sheet's number is set; setJob() copies it into the choice.
  job.sheet.numberUp = numberUp;
  job.sheet.order = order;
  setJob(job);
}

void PreviewWidget::setColors(const PreviewColors& colors) {
  if (colors == colors_) return;
  colors_ = colors;
  recolour();
}

QWidget* PreviewWidget::previousButton() const {
  return previous_;
}

QWidget* PreviewWidget::nextButton() const {
  return next_;
}

void PreviewWidget::keyPressEvent(QKeyEvent* event) {
  // The arrows leave these keys to the preview they belong to.
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    step(event->key() == Qt::Key_PageUp ? -1 : 1);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PreviewWidget::step(int by) {
  if (sheets_.empty()) return;
  // At either end this gives the current sheet again, and nothing is requested.
  const int sheet = std::clamp(sheet_ + by, 1, int(sheets_.size()));
  if (sheet == sheet_) return;
  sheet_ = sheet;
  requestSheet();
}

// Works out sheets_ from pages_ and job_, and must run after either changes. The list stays empty
// while the count is unknown or when the choice leaves no page. Otherwise sheet_ is brought back
// into range, which is what allows sheets_[sheet_ - 1] elsewhere.
void PreviewWidget::rechoose() {
  sheets_.clear();
  if (pages_ <= 0) return;
  PageChoice oneCopy = job_.choice;
  // Further copies would only repeat the same sheets under the arrows.
  oneCopy.copies = 1;
  // Every sheet of the file is in reach of the arrows.
  sheets_ = printedSheets(chosenPages(pages_, oneCopy), oneCopy, size_t(pages_));
  if (!sheets_.empty()) sheet_ = std::clamp(sheet_, 1, int(sheets_.size()));
}

void PreviewWidget::requestSheet() {
  // Until the file's pages are known, its first page tells them.
  if (pages_ <= 0 || sheets_.empty()) {
    // The count is known but the choice holds none of the file's pages, so there is nothing to ask
    // the renderer for.
    if (pages_ > 0) {
      updateArrows();
      showMessage(hostTextUtf8(HostText::PreviewNoChosenPages));
      return;
    }
    // If the first sheet turns out to hold page 1 alone, this answer is drawn as it is; otherwise
    // delivered() asks again for the right pages.
    renderer_.request(file_, {}, 1, 1, QSize(kPreviewSheetEdge, kPreviewSheetEdge));
    return;
  }
  const std::vector<int>& pages = sheets_[size_t(sheet_ - 1)];
  // Each page drawn large enough for the largest cell it may take.
  SheetSetup setup = job_.sheet;
  // The pages' own sizes are not known before they are delivered, so each is taken to be as large
  // as the paper.
  const std::vector<PagePlacement> cells =
      placeSheetPages(setup, std::vector<QSizeF>(pages.size(), setup.paper));
  double side = 0;
  for (const PagePlacement& cell : cells) {
    side = std::max({side, cell.onPaper.width(), cell.onPaper.height()});
  }
  // A square of the longest cell side gives enough pixels whichever way a page lies in its cell.
  // Adding 0.5 rounds to the nearest pixel, and the floor of 1 keeps the box from being empty.
  const int box = std::max(1, int(side * screenScale(setup.paper) + 0.5));
  // The list holds this sheet's pages and no others, so to the renderer it is sheet 1 of a job of
  // one sheet.
  renderer_.request(file_, rangeListOf(pages), 1, int(pages.size()), QSize(box, box));
}

void PreviewWidget::delivered(const PreviewSheetPages& sheet) {
  if (sheet.images.empty()) {
    // The arrows still lead to the job's other sheets.
    if (sheet.pages != pages_) {
      pages_ = sheet.pages;
      rechoose();
    }
    shownPages_.clear();
    updateArrows();
    const std::string text = previewMessageText(sheet.message);
    showMessage(text.empty() ? hostTextUtf8(HostText::PreviewNotShown) : text);
    return;
  }
  // A first delivery, or a file changed on disk, brings another page count. sheets_ has to follow
  // it before it is indexed below.
  if (sheet.pages != pages_ || sheets_.empty()) {
    pages_ = sheet.pages;
    rechoose();
  }
  if (sheets_.empty()) {
    shownPages_.clear();
    updateArrows();
    showMessage(hostTextUtf8(HostText::PreviewNoChosenPages));
    return;
  }
  // The pages drawn are not this sheet's (the file was new or changed, or
  // its first page only told how many it has).
  if (rangeListOf(sheets_[size_t(sheet_ - 1)]) != rangeListOf(sheet.pageNumbers)) {
    requestSheet();
    return;
  }
  draw(sheet);
}

void PreviewWidget::draw(const PreviewSheetPages& sheet) {
  const std::vector<int>& pages = sheets_[size_t(sheet_ - 1)];
  // Maps a page number to its place in the delivery: a sheet of 4, 3 finds its images at 1 and 0.
  std::map<int, size_t> delivered;
  for (size_t i = 0; i < sheet.pageNumbers.size(); ++i) delivered[sheet.pageNumbers[i]] = i;
  std::vector<QSizeF> sizes;
  for (int page : pages) {
    // at() would throw for a page that was not delivered; delivered() has already checked that
    // both lists hold the same pages.
    const size_t at = delivered.at(page);
    sizes.push_back(at < sheet.pagePoints.size() ? sheet.pagePoints[at] : QSizeF());
  }
  const SheetSetup& setup = job_.sheet;
  const std::vector<PagePlacement> placements = placeSheetPages(setup, sizes);
  const double scale = screenScale(setup.paper);
  const QSize size = (setup.paper * scale).toSize();
  QImage drawn(size, QImage::Format_RGB32);
  // A new QImage has undefined contents, so the paper has to be painted before the pages.
  drawn.fill(Qt::white);
  {
    // The inner block ends the painter before the image is turned and handed on.
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform toScreen = QTransform::fromScale(scale, scale);
    for (size_t i = 0; i < placements.size(); ++i) {
      const QImage& image = sheet.images[delivered.at(pages[i])];
      // A page that gives no size is drawn as if it were as large as the paper.
      const QSizeF page = sizes[i].isEmpty() ? setup.paper : sizes[i];
      // Qt applies the left factor first: from points on the page to points on the paper, then to
      // pixels.
      painter.setTransform(placements[i].toPaper * toScreen);
      painter.drawImage(QRectF(QPointF(0, 0), page), image);
      if (setup.numberUp > 1) {
        painter.resetTransform();
        painter.setPen(kPageEdge);
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, hence the -1 on the right and bottom.
        painter.drawRect(
            toScreen.mapRect(placements[i].onPaper).toAlignedRect().adjusted(0, 0, -1, -1));
      }
    }
  }
  // Landscape: the sheet as it is read, its top edge the paper's left.
  drawn_ = setup.landscape ? drawn.transformed(QTransform().rotate(90)) : drawn;
  // shownPages_ has to be set before updateArrows(), which builds the label from it.
  shownPages_ = pages;
  updateArrows();
  message_->clear();
  message_->hide();
  recolour();
}

void PreviewWidget::showMessage(const std::string& message) {
  // Without drawn_ a later colour change finds nothing to recolour and cannot bring the old sheet
  // back beside the message. The null shown_ makes report() say that nothing is shown.
  drawn_ = QImage();
  shown_ = QImage();
  picture_->clear();
  message_->setText(QString::fromStdString(message));
  message_->show();
}

void PreviewWidget::recolour() {
  if (drawn_.isNull()) return;
  // Starts from the uncoloured sheet each time, so one colour setting does not pile up on the
  // last.
  shown_ = applyPreviewColors(drawn_, colors_);
  picture_->setPixmap(QPixmap::fromImage(shown_));
}

void PreviewWidget::updateArrows() {
  const int sheets = int(sheets_.size());
  previous_->setEnabled(sheets > 0 && sheet_ > 1);
  next_->setEnabled(sheets > 0 && sheet_ < sheets);
  QString label;
  // The label stays empty while only a message is shown, even when the page count is known.
  if (pages_ > 0 && !shownPages_.empty()) {
    // One page to a sheet reads as pages; more as sheets and their pages.
    if (job_.sheet.numberUp == 1) {
      label = hostText(HostText::PreviewPageOf).arg(shownPages_.front()).arg(pages_);
    } else {
      label = hostText(shownPages_.size() == 1 ? HostText::PreviewSheetPage
                                               : HostText::PreviewSheetPages)
                  .arg(sheet_)
                  .arg(sheets)
                  .arg(pageRuns(shownPages_));
    }
  }
  pageLabel_->setText(label);
}

void PreviewWidget::updateNotes() {
  QStringList lines;
  if (job_.choice.twoSided) lines << hostText(HostText::PreviewTwoSidedNote);
  if (job_.postScript) lines << hostText(HostText::PreviewPostScriptNote);
  layoutNote_->setText(lines.join(QLatin1Char('\n')));
  layoutNote_->setVisible(!lines.isEmpty());
}

// Runs the event loop while it waits, because the finished page is delivered from there. If a
// delivery leads to a second request, busy() stays true and the wait goes on for that one. False
// means ms ran out first.
bool PreviewWidget::waitForPicture(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (renderer_.busy()) {
    if (timer.elapsed() >= ms) return false;
    QEventLoop loop;
    loop.processEvents(QEventLoop::AllEvents, kWaitSliceMs);
    // processEvents returns at once when nothing is pending; the pause keeps the loop from taking
    // a whole core.
    QThread::msleep(1);
  }
  // The label and notes set with the sheet take their room now, before a
  // picture of the window is taken.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  return true;
}

std::string PreviewWidget::report() const {
  const bool shown = !shown_.isNull();
  bool cut = false;
  std::vector<std::string> sheets;
  if (pages_ > 0) {
    // Counts every copy, unlike the arrows, up to kMostReportedSheets; cut tells that the list was
    // broken off there.
    for (const auto& pages :
         printedSheets(chosenPages(pages_, job_.choice), job_.choice, kMostReportedSheets, &cut)) {
      std::vector<std::string> numbers;
      for (int page : pages) numbers.push_back(jsonInt(page));
      sheets.push_back(jsonArray(numbers));
    }
  }
  JsonObject report;
  // page and sheet are 0 while no picture is shown, although pages and sheets may already be
  // known.
  report.add("page", jsonInt(shown && !shownPages_.empty() ? shownPages_.front() : 0))
      .add("pages", jsonInt(pages_))
      .add("shown", jsonBool(shown))
      .add("sheet", jsonInt(shown ? sheet_ : 0))
      .add("sheets", jsonArray(sheets))
      .add("landscape", jsonBool(job_.sheet.landscape));
  if (cut) report.add("sheetsCut", jsonBool(true));
  return report.str();
}

void PreviewWidget::showProfilesNote(bool shown) {
  profilesNote_->setVisible(shown);
}

}  // namespace ZR_NS::host
