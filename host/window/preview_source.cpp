/*
 * Turns a file into images, for one page or for a sheet's worth of them. open() tells the kind of
 * file from its first bytes and keeps the result in opened_, reusing it while path, size and
 * modification time stay the same. Pictures are decoded whole, PostScript is converted to a PDF
 * first, and PDFs are read through a module loaded at run time. render() and renderSheet() call
 * open() before they touch opened_. A PDF page is then drawn by a helper process, or in this
 * process when the helper cannot be used.
 */
#include "host/window/preview_source.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "host/install_layout.h"
#include "host/window/preview_postscript.h"
#include "platform/os/files.h"

namespace ZR_NS::host {

namespace {

enum class FileKind { Pdf, PostScript, Picture, Unknown };

// Points per inch, Poppler's unit for a page's size.
constexpr double kPointsPerInch = 72.0;
// The largest picture the preview decodes, in megapixels.
constexpr int kLargestPictureMegapixels = 256;

// The file's name plays no part, and the marks must stand at the very first byte; anything before
// them makes the file Unknown.
FileKind kindOf(const QByteArray& head) {
  if (head.startsWith("%PDF-")) return FileKind::Pdf;
  if (head.startsWith("%!")) return FileKind::PostScript;
  if (head.startsWith("\x89PNG\r\n\x1a\n") || head.startsWith("\xff\xd8\xff")) {
    return FileKind::Picture;
  }
  return FileKind::Unknown;
}

// Enlarges as well as shrinks: a 100x50 picture in a 400x400 box becomes 400x200.
QImage fitted(const QImage& image, QSize box) {
  if (image.isNull() || box.isEmpty()) return image;
  return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The page helper's address space: the sanitizers reserve terabytes of it
// up front, and take care of memory themselves.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZR_SANITIZED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(ZR_SANITIZED_BUILD)
constexpr uint64_t kPageAddressSpace = 0;
#else
// 2 GiB of address space, so mapped libraries count against it as well as the heap. A helper that
// crashes is reported as a page too large.
constexpr uint64_t kPageAddressSpace = 2ULL << 30;
#endif

// A file beside the bundle's folder (the build folder, or the installed
// window part's).
std::string besideBundle(const char* name) {
  return (std::filesystem::path(installLayout().bundle).parent_path() / name).string();
}

// The PDF module's entry, loaded once with the first PDF; null (and said on
// standard error) when the module cannot be loaded.
OpenPdfPagesFn pdfPagesOpener() {
  // The static runs the lambda once per process and keeps a failure too, so the load is not tried
  // again and the error is printed once.
  static const OpenPdfPagesFn open = []() -> OpenPdfPagesFn {
    // RTLD_NOW brings an unresolved function to light here, as a message, instead of in the middle
    // of drawing a page.
    const std::string module = besideBundle(kPdfPagesModule);
    // Kept loaded: the pages' code lives there.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    auto opener =
        handle ? reinterpret_cast<OpenPdfPagesFn>(dlsym(handle, kOpenPdfPagesSymbol)) : nullptr;
    if (!opener) {
      const char* why = dlerror();
      std::cerr << "pde-host: no PDF preview: " << (why ? why : module) << std::endl;
    }
    return opener;
  }();
  return open;
}

}  // namespace

// What is remembered of the last file looked into. path, size and modified are the key; a file
// that failed is kept as well, with its message, so that it is not read or converted again until
// it changes.
struct PreviewSource::Opened {
  QString path;
  qint64 size = -1;
  QDateTime modified;
  FileKind kind = FileKind::Unknown;
  std::unique_ptr<PdfPages> pdf;
  std::string pdfPath;                          // what the page helper reads
  std::unique_ptr<ConversionFolder> converted;  // a PostScript file's PDF
  QImage picture;
  PreviewMessage message;  // the file cannot be shown: why
};

PreviewSource::PreviewSource(std::shared_ptr<const platform::StopSignal> stop)
    : stop_(std::move(stop)) {}
// Defined here because the unique_ptr can delete an Opened only where that type is complete.
PreviewSource::~PreviewSource() = default;

std::string previewMessageText(const PreviewMessage& message) {
  if (!message.text) return {};
  return message.argument.empty() ? hostTextUtf8(*message.text)
                                  : hostTextUtf8(*message.text, message.argument);
}

// Returns true with an empty message and opened_ filled, or false with the reason in message. A
// path that is missing or not a regular file drops opened_; later failures are stored in it.
bool PreviewSource::open(const std::string& path, PreviewMessage* message) {
  const QString qpath = QString::fromStdString(path);
  const QFileInfo info(qpath);
  // A FIFO or a device is never opened: reading it could wait forever.
  if (!info.exists()) {
    *message = {HostText::PreviewNoSuchFile, path};
    opened_.reset();
    return false;
  }
  if (!info.isFile()) {
    *message = {HostText::PreviewNotRegular, path};
    opened_.reset();
    return false;
  }
  if (opened_ && opened_->path == qpath && opened_->size == info.size() &&
      opened_->modified == info.lastModified()) {
    *message = opened_->message;
    return !message->text;
  }
  auto opened = std::make_unique<Opened>();
  opened->path = qpath;
  opened->size = info.size();
  opened->modified = info.lastModified();
  // Stores the failure as the result for this file. It moves opened away, so the caller has to
  // return at once.
  auto fail = [&](HostText why) {
    opened->message = {why, {}};
    *message = opened->message;
    opened_ = std::move(opened);
    return false;
  };
  if (info.size() > kLargestPreviewFile) return fail(HostText::PreviewTooLarge);
  // Opened without waiting: the file may have become a FIFO since the look.
  platform::FileDescriptor fd = platform::openForReading(path);
  QFile file;
  // fd stays the owner of the descriptor; without DontCloseHandle the QFile would close it too.
  if (!fd.valid() || !file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    return fail(HostText::PreviewUnreadable);
  }
  // peek leaves the position at the start, where the image reader below needs it.
  opened->kind = kindOf(file.peek(16));
  QString pdfPath = qpath;
  switch (opened->kind) {
    case FileKind::Unknown:
      return fail(HostText::PreviewUnknownKind);
    case FileKind::Picture: {
      QImageReader reader(&file);
      // Qt takes this limit in megabytes. At 4 bytes a pixel, 256 megapixels come to 1024.
      reader.setAllocationLimit(kLargestPictureMegapixels * 4);
      opened->picture = reader.read();
      if (opened->picture.isNull()) return fail(HostText::PreviewDamagedPicture);
      *message = {};
      opened_ = std::move(opened);
      return true;
    }
    case FileKind::PostScript: {
      auto folder = std::make_unique<ConversionFolder>();
      if (!folder->made()) return fail(HostText::PreviewPostScriptNotConverted);
      const ConversionEnd end = folder->convert(info.absoluteFilePath().toStdString(), stop_.get());
      if (end == ConversionEnd::NotStarted) return fail(HostText::PreviewPostScriptNotConverted);
      if (end == ConversionEnd::Stopped) return fail(HostText::PreviewNotShown);
      if (end == ConversionEnd::TimedOut) return fail(HostText::PreviewTooSlow);
      if (end != ConversionEnd::Converted) return fail(HostText::PreviewPostScriptFailed);
      pdfPath = QString::fromStdString(folder->pdf());
      // The folder is kept with the file because its PDF is read again, by path, for each page
      // drawn.
      opened->converted = std::move(folder);
      break;
    }
    case FileKind::Pdf:
      break;
  }
  file.close();
  const OpenPdfPagesFn openPdf = pdfPagesOpener();
  if (!openPdf) return fail(HostText::PreviewNotShown);
  opened->pdf.reset(openPdf(pdfPath));
  if (!opened->pdf) return fail(HostText::PreviewDamagedOrLocked);
  // The helper opens the PDF by itself, so it gets a path that does not depend on a working
  // directory.
  opened->pdfPath = QFileInfo(pdfPath).absoluteFilePath().toStdString();
  *message = {};
  opened_ = std::move(opened);
  return true;
}

PreviewPage PreviewSource::render(const std::string& path, int page, QSize box) {
  PreviewPage out;
  if (path.empty()) {
    out.message = {HostText::PreviewNoFileChosen, {}};
    return out;
  }
  if (!open(path, &out.message)) return out;
  if (!opened_->pdf) {
    out.pages = 1;
    out.page = 1;
    out.image = fitted(opened_->picture, box);
    return out;
  }
  out.pages = opened_->pdf->pageCount();
  // clamp needs at least one page, which holds because the module gives null for a PDF that has
  // none.
  out.page = std::clamp(page, 1, out.pages);
  const std::optional<QSizeF> size = opened_->pdf->pagePoints(out.page - 1);
  if (!size) {
    out.message = {HostText::PreviewDamagedPage, {}};
    return out;
  }
  const QSizeF points = *size;
  if (points.isEmpty()) {
    out.message = {HostText::PreviewPageWithoutSize, {}};
    return out;
  }
  // The smaller ratio makes both sides fit: a page of 595x842 points in an 842x842 box gives
  // min(1.415, 1) = 1, hence 72 dpi.
  const double scale = std::min(box.width() / points.width(), box.height() / points.height());
  const double dpi = kPointsPerInch * scale;
  // The reason used whenever drawPage() fails without naming one.
  HostText why = HostText::PreviewDamagedPage;
  out.image = drawPage(out.page - 1, dpi, &why);
  if (out.image.isNull()) out.message = {why, {}};
  return out;
}

// Runs the helper under the time and memory bounds and reads back the PNG it wrote. folder has to
// stay alive until that image is loaded.
QImage PreviewSource::drawPage(int index, double dpi, HostText* why) {
  const std::string helper = besideBundle(kPageHelper);
  auto folder = std::make_unique<ConversionFolder>();
  if (::access(helper.c_str(), X_OK) != 0 || !folder->made()) {
    // No helper: drawn here, given up at a drawing step past the bound.
    const PageBound bound{stop_.get(), std::chrono::steady_clock::now() + kPageDrawTime};
    QImage image = opened_->pdf->draw(index, dpi, bound);
    // A page that failed before the bound keeps the caller's reason.
    if (image.isNull() && bound.reached()) *why = HostText::PreviewTooSlow;
    return image;
  }
  const std::string png = folder->file("page.png");
  char dpiText[32];
  std::snprintf(dpiText, sizeof dpiText, "%.3f", dpi);
  const std::vector<std::string> argv{kPageHelper, opened_->pdfPath, std::to_string(index), dpiText,
                                      png};
  const platform::ChildBounds bounds{kPageDrawTime, kPageAddressSpace};
  switch (
      platform::runBoundedChild(helper, argv, platform::environmentWith({}), bounds, stop_.get())) {
    case platform::ChildEnd::Succeeded:
      return QImage(QString::fromStdString(png), "PNG");
    case platform::ChildEnd::TimedOut:
      *why = HostText::PreviewTooSlow;
      return {};
    case platform::ChildEnd::Crashed:
      *why = HostText::PreviewPageTooLarge;
      return {};
    // why is left alone for these ends, so the caller's reason stands.
    case platform::ChildEnd::Stopped:
    case platform::ChildEnd::Failed:
    case platform::ChildEnd::NotStarted:
      return {};
  }
  return {};
}

PreviewSheetPages PreviewSource::renderSheet(const std::string& path, const std::string& ranges,
                                             int sheet, int numberUp, QSize box) {
  PreviewSheetPages out;
  // It is a divisor below, so zero and negative numbers become 1.
  numberUp = std::max(numberUp, 1);
  if (path.empty()) {
    out.message = {HostText::PreviewNoFileChosen, {}};
    return out;
  }
  if (!open(path, &out.message)) return out;
  out.pages = opened_->pdf ? opened_->pdf->pageCount() : 1;
  std::vector<int> pages = pagesInRanges(ranges, out.pages);
  if (pages.empty()) pages = pagesInRanges({}, out.pages);
  // Rounds up: 10 pages at 4 to a sheet give (10 + 3) / 4 = 3 sheets, and sheet 3 takes the
  // indexes 8 and 9.
  out.sheets = int((pages.size() + size_t(numberUp) - 1) / size_t(numberUp));
  out.sheet = std::clamp(sheet, 1, out.sheets);
  const size_t from = size_t(out.sheet - 1) * size_t(numberUp);
  const size_t to = std::min(pages.size(), from + size_t(numberUp));
  for (size_t i = from; i < to; ++i) {
    // render() goes through open() again; for an unchanged file that costs a look at its size and
    // time, not a new read.
    PreviewPage page = render(path, pages[i], box);
    if (page.image.isNull()) {
      // One page that fails gives up the whole sheet. The file's page count is still passed on, so
      // the caller can go on to other sheets.
      return PreviewSheetPages{{}, {}, {}, 0, 0, out.pages, page.message};
    }
    out.pagePoints.push_back(opened_->pdf
                                 ? opened_->pdf->pagePoints(pages[i] - 1).value_or(QSizeF())
                                 : QSizeF(page.image.size()));
    out.images.push_back(std::move(page.image));
    out.pageNumbers.push_back(pages[i]);
  }
  return out;
}

// Reads the list from left to right and stops at the first thing that is not a number, a dash or a
// comma in its place, returning the pages found until then.
std::vector<int> pagesInRanges(const std::string& ranges, int pages) {
  std::vector<int> out;
  if (ranges.empty()) {
    for (int i = 1; i <= pages; ++i) out.push_back(i);
    return out;
  }
  const char* p = ranges.data();
  const char* end = p + ranges.size();
  while (p < end) {
    int first = 0, last = 0;
    auto r = std::from_chars(p, end, first);
    if (r.ec != std::errc()) break;
    p = r.ptr;
    last = first;
    if (p < end && *p == '-') {
      ++p;
      // A number too large for int fails here as well and so also means the last page.
      r = std::from_chars(p, end, last);
      // "5-" runs to the end of the document.
      if (r.ec != std::errc())
        last = pages;
      else
        p = r.ptr;
    }
    // Both ends are cut to the file first, so 1-999999 on a 4-page file loops four times.
    for (int i = std::max(first, 1); i <= std::min(last, pages); ++i) {
      // Keeps the result ascending without repeats: 3-5,4-7 gives 3 to 7, and 5,2 gives 5 alone.
      // Callers that need each page must pass an ascending list.
      if (out.empty() || i > out.back()) out.push_back(i);
    }
    if (p < end && *p == ',')
      ++p;
    else if (p < end)
      break;
  }
  return out;
}

}  // namespace ZR_NS::host
