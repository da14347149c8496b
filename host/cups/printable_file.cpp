#include "host/cups/printable_file.h"

#include <qpdf/qpdf-c.h>
#include <unistd.h>

#include <memory>

#include "host/host_texts.h"
#include "platform/os/files.h"
#include "platform/os/shared_library.h"

namespace ZR_NS::host {

namespace {

// How far into the file the scheduler's type rule looks for "%PDF" after
// line ends (mime.types: regex(0,^[\n\r]*%PDF)).
constexpr size_t kHeadBytes = 1024;
constexpr std::string_view kPdfMark = "%PDF";

// The few functions of qpdf's C interface the check needs, from the library
// the filters link, opened with the first check: the dialog's start does
// not pay for qpdf and its libraries.
struct Qpdf {
  decltype(&::qpdf_init) init;
  decltype(&::qpdf_cleanup) cleanup;
  decltype(&::qpdf_silence_errors) silenceErrors;
  decltype(&::qpdf_set_suppress_warnings) suppressWarnings;
  decltype(&::qpdf_read) read;
  decltype(&::qpdf_get_num_pages) numPages;
  decltype(&::qpdf_has_error) hasError;
  decltype(&::qpdf_get_error) getError;
  decltype(&::qpdf_get_error_code) errorCode;
  decltype(&::qpdf_get_error_full_text) errorText;
  std::unique_ptr<platform::SharedLibrary> library;
};

// Null when the library or one of its functions is missing.
const Qpdf* qpdf() {
  static const std::unique_ptr<Qpdf> loaded = []() -> std::unique_ptr<Qpdf> {
    std::string why;
    auto q = std::make_unique<Qpdf>();
    q->library = platform::SharedLibrary::open(ZR_QPDF_SONAME, &why);
    if (!q->library) return nullptr;
    bool complete = true;
    auto take = [&](auto* slot, const char* name) {
      *slot = reinterpret_cast<std::remove_pointer_t<decltype(slot)>>(q->library->symbol(name));
      complete = complete && *slot;
    };
    take(&q->init, "qpdf_init");
    take(&q->cleanup, "qpdf_cleanup");
    take(&q->silenceErrors, "qpdf_silence_errors");
    take(&q->suppressWarnings, "qpdf_set_suppress_warnings");
    take(&q->read, "qpdf_read");
    take(&q->numPages, "qpdf_get_num_pages");
    take(&q->hasError, "qpdf_has_error");
    take(&q->getError, "qpdf_get_error");
    take(&q->errorCode, "qpdf_get_error_code");
    take(&q->errorText, "qpdf_get_error_full_text");
    return complete ? std::move(q) : nullptr;
  }();
  return loaded.get();
}

// One qpdf document, freed with the object.
class QpdfDocument {
 public:
  explicit QpdfDocument(const Qpdf& q) : q_(q), data_(q.init()) {
    q_.silenceErrors(data_);
    q_.suppressWarnings(data_, QPDF_TRUE);
  }
  ~QpdfDocument() { q_.cleanup(&data_); }
  QpdfDocument(const QpdfDocument&) = delete;
  QpdfDocument& operator=(const QpdfDocument&) = delete;
  qpdf_data get() const { return data_; }

 private:
  const Qpdf& q_;
  qpdf_data data_;
};

// True when the head is a PDF's as the scheduler types files.
bool looksLikePdf(std::string_view head) {
  const size_t start = head.find_first_not_of("\r\n");
  return start != std::string_view::npos && head.substr(start).starts_with(kPdfMark);
}

}  // namespace

FileReadiness fileReadiness(const std::string& file, std::string* detail) {
  const platform::FileDescriptor fd = platform::openForReading(file);
  if (!fd.valid()) return FileReadiness::Printable;  // the caller tells why it cannot be read
  char head[kHeadBytes];
  const ssize_t got = pread(fd.get(), head, sizeof head, 0);
  if (got <= 0 || !looksLikePdf(std::string_view(head, size_t(got)))) {
    return FileReadiness::Printable;
  }
  const Qpdf* q = qpdf();
  if (!q) return FileReadiness::Printable;
  const QpdfDocument document(*q);
  // The very file opened above, whatever its name meanwhile points at.
  const std::string same = "/proc/self/fd/" + std::to_string(fd.get());
  // As the filters open it: no password (an owner password alone opens).
  const QPDF_ERROR_CODE read = q->read(document.get(), same.c_str(), nullptr);
  if ((read & QPDF_ERRORS) == 0 && q->numPages(document.get()) >= 0 &&
      !q->hasError(document.get())) {
    return FileReadiness::Printable;
  }
  if (!q->hasError(document.get())) return FileReadiness::Damaged;
  const qpdf_error error = q->getError(document.get());
  if (detail) {
    const char* text = q->errorText(document.get(), error);
    *detail = text ? text : "";
    // qpdf names the file as it was given: the descriptor's path.
    if (const size_t at = detail->find(same); at != std::string::npos) {
      detail->replace(at, same.size(), file);
    }
  }
  return q->errorCode(document.get(), error) == qpdf_e_password ? FileReadiness::Locked
                                                                : FileReadiness::Damaged;
}

bool checkFileCanBePrinted(const std::string& file, std::string* error) {
  std::string detail;
  switch (fileReadiness(file, &detail)) {
    case FileReadiness::Printable:
      return true;
    case FileReadiness::Locked:
      *error = hostTextUtf8(HostText::PrintFileLocked, platform::pathFileName(file));
      return false;
    case FileReadiness::Damaged:
      *error = hostTextUtf8(HostText::PrintFileDamaged, platform::pathFileName(file), detail);
      return false;
  }
  return true;
}

}  // namespace ZR_NS::host
