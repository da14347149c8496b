// The module that makes a PDF of chosen pages with qpdf. qpdf reports its
// failures by exceptions: each is caught here and becomes a reason.
#include "host/pdf_page_selection.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace ZR_NS::host {

namespace {

class QpdfPageSelection final : public PdfPageSelection {
 public:
  explicit QpdfPageSelection(std::unique_ptr<QPDF> document) : document_(std::move(document)) {
    pages_ = QPDFPageDocumentHelper(*document_).getAllPages();
  }

  int pageCount() const override { return int(pages_.size()); }

  bool write(const std::vector<int>& pages, const std::string& path,
             std::string* why) const override {
    try {
      QPDF out;
      out.emptyPDF();
      QPDFPageDocumentHelper chosen(out);
      for (int page : pages) {
        if (page < 1 || page > pageCount()) {
          *why = "the file has no page " + std::to_string(page);
          return false;
        }
        chosen.addPage(pages_[size_t(page - 1)], false);
      }
      // The file is ours to close: a full disk shows only in the stream's
      // error and in fclose, which qpdf's own file does not check.
      std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
      if (!file) {
        *why = path + ": " + std::strerror(errno);
        return false;
      }
      QPDFWriter writer(out);
      writer.setOutputFile(path.c_str(), file.get(), false);
      writer.setStaticID(false);
      writer.write();
      const bool flushed = std::fflush(file.get()) == 0 && !std::ferror(file.get());
      const int flushError = errno;
      if (std::fclose(file.release()) != 0 || !flushed) {
        *why = path + ": " + std::strerror(flushed ? errno : flushError);
        return false;
      }
      // What was written must read back as those pages.
      QPDF check;
      check.setSuppressWarnings(true);
      check.processFile(path.c_str());
      if (QPDFPageDocumentHelper(check).getAllPages().size() != pages.size()) {
        *why = path + ": the pages written do not read back";
        return false;
      }
      return true;
    } catch (const std::exception& e) {
      *why = e.what();
    } catch (...) {
      *why = "qpdf failed";
    }
    return false;
  }

 private:
  std::unique_ptr<QPDF> document_;
  std::vector<QPDFPageObjectHelper> pages_;
};

}  // namespace

}  // namespace ZR_NS::host

extern "C" __attribute__((visibility("default"))) ZR_NS::host::PdfPageSelection*
zr_open_pdf_page_selection(const std::string& path, std::string* why) {
  try {
    auto document = std::make_unique<QPDF>();
    // Damage qpdf can repair is told on its own stream, not the terminal.
    document->setSuppressWarnings(true);
    document->processFile(path.c_str());
    return new ZR_NS::host::QpdfPageSelection(std::move(document));
  } catch (const std::exception& e) {
    *why = e.what();
  } catch (...) {
    *why = "qpdf failed";
  }
  return nullptr;
}
