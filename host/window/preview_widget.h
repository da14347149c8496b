// The preview beside the panel: the sheets the job prints, as the CUPS
// filters print a PDF (preview_layout.h): the pages chosen (page range, odd
// or even, reverse order) on sheets of the chosen paper, pages per sheet in
// their order, turned into their cells as the filters turn them, scaled as
// fit to page says, the sheet turned for landscape, the job's colour
// settings applied, arrows through the sheets and lines on what the screen
// cannot show. A sheet is drawn once per file, sheet, layout and paper (off
// the main thread); a colour change only recolours that picture.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QWidget>
#include <string>
#include <vector>

#include "host/cups/page_choice.h"
#include "host/window/preview_colors.h"
#include "host/window/preview_layout.h"
#include "host/window/preview_renderer.h"
#include "host/window/preview_sheet.h"

class QKeyEvent;
class QLabel;
class QToolButton;

namespace ZR_NS::host {

// The longest edge of the sheet on screen, in pixels.
inline constexpr int kPreviewSheetEdge = 360;
// The most sheets the report lists; a longer job says it was cut.
inline constexpr size_t kMostReportedSheets = 10000;

class PreviewWidget : public QWidget {
 public:
  explicit PreviewWidget(QWidget* parent = nullptr);

  void setFile(const std::string& path);
  void setJob(const PreviewJob& job);
  const PreviewJob& job() const { return job_; }
  // The paper in points and whether it lies on its side.
  void setSheet(QSizeF paper, bool landscape);
  // The page-range list as the job carries it ("" for all pages).
  void setPageRanges(const std::string& ranges);
  // The pages per sheet and their number-up-layout order ("lrtb", ...).
  void setNumberUp(int numberUp, const std::string& order);
  void setColors(const PreviewColors& colors);
  // The note that the printer's own colour profiles are not shown, for a
  // printer whose profiles the panel asks for.
  void showProfilesNote(bool shown);
  // Shows the next or previous sheet of the job.
  void step(int by);
  // The sheet arrows, in the window's Tab order after the panes.
  QWidget* previousButton() const;
  QWidget* nextButton() const;

  // The sheet as shown, colours applied; null when nothing is shown.
  QImage picture() const { return shown_; }
  // Serves events until the sheet asked for last is shown or a message
  // replaces it, at most ms; false when time ran out.
  bool waitForPicture(int ms);
  // As JSON: {"page": N, "pages": N, "shown": bool, "sheet": N,
  // "sheets": [[N, ...], ...], "landscape": bool}: the first page on the
  // sheet shown (0 when nothing is), the file's pages, the sheet shown
  // (from 1), every sheet the job prints with its pages in placement order
  // (copies as they come out; "sheetsCut": true when longer than
  // kMostReportedSheets), and whether the sheet is shown on its side.
  std::string report() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void requestSheet();
  void delivered(const PreviewSheetPages& sheet);
  void draw(const PreviewSheetPages& sheet);
  void showMessage(const std::string& message);
  void recolour();
  // The chosen pages and sheets from the file's pages, once known.
  void rechoose();
  void updateArrows();
  void updateNotes();

  PreviewRenderer renderer_;
  std::string file_;
  PreviewJob job_;
  PreviewColors colors_;
  int sheet_ = 1;                         // the sheet asked for, of one copy
  int pages_ = 0;                         // the file's, once known
  std::vector<std::vector<int>> sheets_;  // of one copy, once the pages are known
  std::vector<int> shownPages_;           // in placement order
  QImage drawn_;                          // the sheet as drawn, before the colour steps
  QImage shown_;
  QLabel* picture_;
  QLabel* message_;
  QLabel* pageLabel_;
  QLabel* layoutNote_;
  QToolButton* previous_;
  QToolButton* next_;
  QLabel* profilesNote_ = nullptr;
};

}  // namespace ZR_NS::host
