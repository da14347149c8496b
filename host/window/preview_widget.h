// The preview beside the panel: a sheet of the chosen paper and orientation
// with the pages of the file to print that it carries (as many as the pages
// per sheet, in their order), the job's colour settings applied, arrows
// through the sheets of the page range, and a line on what the screen cannot
// show. A sheet is drawn once per file, sheet, layout and paper (off the
// main thread); a colour change only recolours that picture.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QWidget>
#include <string>
#include <vector>

#include "host/window/preview_colors.h"
#include "host/window/preview_renderer.h"

class QLabel;
class QToolButton;

namespace ZR_NS::host {

// The longest edge of the sheet on screen, in pixels.
inline constexpr int kPreviewSheetEdge = 360;

class PreviewWidget : public QWidget {
 public:
  explicit PreviewWidget(QWidget* parent = nullptr);

  void setFile(const std::string& path);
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
  // Shows the next or previous sheet of the page range.
  void step(int by);

  // The sheet as shown, colours applied; null when nothing is shown.
  QImage picture() const { return shown_; }
  // Serves events until the sheet asked for last is shown or a message
  // replaces it, at most ms; false when time ran out.
  bool waitForPicture(int ms);
  // {"page": N, "pages": N, "shown": bool} as JSON: the first page on the
  // sheet shown (0 when nothing is) and the file's pages.
  std::string report() const;

 private:
  void requestSheet();
  void delivered(const PreviewSheetPages& sheet);
  void showMessage(const std::string& message);
  void recolour();
  QSize sheetSize() const;
  std::vector<QRect> pageCells() const;
  // The sheet of the current layout that carries the first page shown, when
  // that page is still in the range; else the first.
  int sheetKeepingFirstPage() const;
  void updateArrows();

  PreviewRenderer renderer_;
  std::string file_;
  QSizeF paper_{595, 842};
  bool landscape_ = false;
  std::string ranges_;
  PreviewColors colors_;
  int numberUp_ = 1;
  std::string order_;
  int sheet_ = 1;   // the sheet asked for
  int sheets_ = 0;  // of the page range, once known
  int pages_ = 0;   // the file's, once known
  std::vector<int> shownPages_;
  QImage drawn_;  // the sheet as drawn, before the colour steps
  QImage shown_;
  QLabel* picture_;
  QLabel* message_;
  QLabel* pageLabel_;
  QToolButton* previous_;
  QToolButton* next_;
  QLabel* profilesNote_ = nullptr;
};

}  // namespace ZR_NS::host
