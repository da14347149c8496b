// The preview beside the panel: the page of the file to print on a sheet of
// the chosen paper and orientation, with the job's colour settings applied,
// arrows through the pages of the page range, and a line on what the
// screen cannot show. The page is drawn once per file, page and sheet size
// (off the main thread); a colour change only recolours that picture.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QWidget>
#include <string>
#include <vector>

#include "preview_colors.h"
#include "preview_renderer.h"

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
  void setColors(const PreviewColors& colors);
  // Shows the next or previous page of the page range.
  void step(int by);

  // The sheet as shown, colours applied; null when nothing is shown.
  QImage picture() const { return shown_; }
  // Serves events until the page asked for last is shown or a message
  // replaces it, at most ms; false when time ran out.
  bool waitForPicture(int ms);
  // {"page": N, "pages": N, "shown": bool} as JSON.
  std::string report() const;

 private:
  void requestPage();
  void delivered(const PreviewPage& page);
  void showMessage(const std::string& message);
  void recolour();
  QSize sheetSize() const;
  void updateArrows();

  PreviewRenderer renderer_;
  std::string file_;
  QSizeF paper_{595, 842};
  bool landscape_ = false;
  std::string ranges_;
  PreviewColors colors_;
  int page_ = 1;   // the page asked for
  int pages_ = 0;  // the file's, once known
  std::vector<int> rangePages_;
  QImage sheet_;  // as drawn, before the colour steps
  QImage shown_;
  QLabel* picture_;
  QLabel* message_;
  QLabel* pageLabel_;
  QToolButton* previous_;
  QToolButton* next_;
};

}  // namespace ZR_NS::host
