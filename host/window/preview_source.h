// The file to print as pictures of its pages: PDF through Poppler, PNG and
// JPEG through Qt's readers, PostScript through Ghostscript. Used on the
// preview's worker thread only; it touches no widget.
#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/names.h"
#include "platform/os/bounded_child.h"

#include "host/host_texts.h"

namespace ZR_NS::host {

// Why nothing is shown, as the text's id and its %1 (a path), so that the
// worker thread never asks the translation and the main thread words it.
struct PreviewMessage {
  std::optional<HostText> text;
  std::string argument;
};

struct PreviewPage {
  QImage image;  // null when the page cannot be shown
  int page = 0;  // 1-based, 0 when nothing is shown
  int pages = 0;
  PreviewMessage message;
};

// The pages of one sheet as a pages-per-sheet print places them.
struct PreviewSheetPages {
  std::vector<QImage> images;  // in the sheet's order; empty when nothing is shown
  std::vector<int> pageNumbers;
  std::vector<QSizeF> pagePoints;  // each page's size in points, as the file gives it
  int sheet = 0;                   // 1-based, 0 when nothing is shown
  int sheets = 0;
  int pages = 0;  // the file's
  PreviewMessage message;
};

// The message in the user's language; "" when there is none. Main thread.
std::string previewMessageText(const PreviewMessage& message);

// How long one page may take to draw; past it the page shows a message.
// The page is drawn by a helper process with a ceiling on its memory too,
// killed at once when the preview stops.
inline constexpr std::chrono::milliseconds kPageDrawTime{10000};

// When drawing a page is given up: the preview closes, or the page's time
// has run out.
struct PageBound {
  const platform::StopSignal* stop = nullptr;
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  bool reached() const {
    return (stop && stop->stopped()) || std::chrono::steady_clock::now() >= deadline;
  }
};

// A PDF file's pages as Poppler draws them. Poppler lives in a module of its
// own, loaded with the first PDF shown, so that neither it nor its libraries
// weigh on the dialog's start.
class PdfPages {
 public:
  virtual ~PdfPages() = default;
  virtual int pageCount() const = 0;
  // The size in points of the page at 0-based index; none when the page
  // cannot be read.
  virtual std::optional<QSizeF> pagePoints(int index) const = 0;
  // The page drawn at dpi; null when it cannot be drawn or the bound was
  // reached first (looked at between the page's drawing steps).
  virtual QImage draw(int index, double dpi, const PageBound& bound) const = 0;
};
// The module's entry: the pages of a PDF file, null when it is damaged,
// locked or has none. The caller owns them.
using OpenPdfPagesFn = PdfPages* (*)(const QString& path);
inline constexpr const char* kOpenPdfPagesSymbol = "zr_preview_open_pdf";
// The module's file, beside the bundle's folder (the build folder, or the
// installed window part's).
inline constexpr const char* kPdfPagesModule = "pde-host-pdf.so";
// The helper that draws one page in a process of its own, beside the module.
inline constexpr const char* kPageHelper = "pde-host-page";

// The largest file the preview opens; a bigger one gets a message.
inline constexpr qint64 kLargestPreviewFile = 256LL * 1024 * 1024;

class PreviewSource {
 public:
  // Once stop is given, a conversion under way is killed and a page being
  // drawn is given up.
  explicit PreviewSource(std::shared_ptr<const platform::StopSignal> stop = nullptr);
  ~PreviewSource();
  PreviewSource(const PreviewSource&) = delete;
  PreviewSource& operator=(const PreviewSource&) = delete;

  // Page `page` of the file (clamped to its pages) drawn to fit within box.
  // Only that page is read and drawn, however many the file has; the file
  // stays open for the next page while it is unchanged on disk.
  PreviewPage render(const std::string& path, int page, QSize box);
  // Sheet `sheet` (clamped to the sheets there are) of the page range's
  // pages, numberUp to a sheet, each drawn to fit within box. A range that
  // holds none of the file's pages shows them all.
  PreviewSheetPages renderSheet(const std::string& path, const std::string& ranges, int sheet,
                                int numberUp, QSize box);

 private:
  struct Opened;
  bool open(const std::string& path, PreviewMessage* message);
  // Page index (0-based) of the open PDF at dpi; null with the reason.
  QImage drawPage(int index, double dpi, HostText* why);

  std::shared_ptr<const platform::StopSignal> stop_;
  std::unique_ptr<Opened> opened_;
};

// The pages of a page-range list ("1-3,5"; "" for all) that the file has.
std::vector<int> pagesInRanges(const std::string& ranges, int pages);

}  // namespace ZR_NS::host
