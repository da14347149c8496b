// A PDF file made of some of another's pages, in the order asked, through
// qpdf. qpdf lives in a module of its own, loaded with the first job that
// chooses pages, so that neither it nor its libraries (GnuTLS, libjpeg...)
// weigh on the dialog's start.
#pragma once

#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::host {

class PdfPageSelection {
 public:
  virtual ~PdfPageSelection() = default;
  virtual int pageCount() const = 0;
  // Writes a PDF of the pages (1-based, each at most once) in that order
  // to the path; false with the reason in *why.
  virtual bool write(const std::vector<int>& pages, const std::string& path,
                     std::string* why) const = 0;
};

// The module's entry: the PDF at the path, null with the reason in *why
// when it cannot be read (damaged, locked). The caller owns the result.
// Nothing is thrown across it.
using OpenPdfPageSelectionFn = PdfPageSelection* (*)(const std::string& path, std::string* why);
inline constexpr const char* kOpenPdfPageSelectionSymbol = "zr_open_pdf_page_selection";
// The module's file, beside the bundle's folder, as the preview's.
inline constexpr const char* kPdfPageSelectionModule = "pde-host-pages.so";

}  // namespace ZR_NS::host
