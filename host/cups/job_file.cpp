/*
 * Gets a job's file ready for its page choice, which only a PDF can have carried out here. The
 * file's first bytes decide its kind; other kinds keep their options, or are refused when the
 * choice would not be honoured. For a PDF that chooses pages, a module loaded on demand writes
 * them into a temporary folder, which the JobFile then holds. The options are changed only on the
 * paths that succeed.
 */
#include "host/cups/job_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "host/cups/job_options.h"
#include "host/host_texts.h"
#include "host/install_layout.h"
#include "host/pdf_page_selection.h"
#include "platform/os/files.h"
#include "platform/os/shared_library.h"

namespace ZR_NS::host {

namespace {

constexpr const char* kMadeFileName = "pages.pdf";

// mkdtemp requires the six trailing X characters and replaces them.
constexpr const char* kFolderPattern = "pde-host-pages-XXXXXX";

// The page module's entry, loaded once with the first job that chooses
// pages; null (and said on standard error) when it cannot be loaded.
OpenPdfPageSelectionFn pageSelectionOpener() {
  // A failed load is remembered too: later calls get the same null without another try.
  static const OpenPdfPageSelectionFn open = []() -> OpenPdfPageSelectionFn {
    const std::string module =
        (std::filesystem::path(installLayout().bundle).parent_path() / kPdfPageSelectionModule)
            .string();
    std::string why;
    // Kept loaded for the process: the selection's code lives there.
    static const std::unique_ptr<platform::SharedLibrary> library =
        platform::SharedLibrary::open(module, &why, platform::SharedLibrary::Closing::KeepsMapped);
    auto opener =
        library
            ? reinterpret_cast<OpenPdfPageSelectionFn>(library->symbol(kOpenPdfPageSelectionSymbol))
            : nullptr;
    // Covers a module that did not load as well as one without the entry symbol; the module's path
    // stands in when there is no reason text.
    if (!opener) {
      std::cerr << "pde-host: no choice of PDF pages: " << (why.empty() ? module : why)
                << std::endl;
    }
    return opener;
  }();
  return open;
}

// The options the filters would count in sheets, taken out of a job whose
// file holds just the chosen pages.
void takeOutPageChoice(JobOptions* options) {
  removeJobOption(options, kJobPageRanges);
  removeJobOption(options, kJobPageSet);
  // A PPD whose output tray reverses by default must not turn the chosen
  // order round again.
  setJobOption(options, kJobOutputOrder, "normal");
}

}  // namespace

TemporaryFolder::TemporaryFolder(std::string* why) {
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::temp_directory_path(error);
  std::string pattern =
      ((error ? std::filesystem::path("/tmp") : parent) / kFolderPattern).string();
  // mkdtemp writes the final name into the pattern itself. On failure path_ stays empty, which is
  // what callers test.
  if (mkdtemp(pattern.data())) {
    path_ = pattern;
  } else {
    *why = pattern + ": " + std::strerror(errno);
  }
}

TemporaryFolder::~TemporaryFolder() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

PrintFileKind printFileKindOf(const std::string& path) {
  const platform::FileDescriptor file = platform::openForReading(path);
  char head[5] = {};
  size_t got = 0;
  // A read may return fewer bytes than asked or be interrupted, so it repeats until five bytes,
  // the end or an error. A shorter file is judged by what it has.
  while (file.valid() && got < sizeof head) {
    const ssize_t n = read(file.get(), head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  if (!file.valid()) return PrintFileKind::Unknown;
  const std::string_view start(head, got);
  if (start == "%PDF-") return PrintFileKind::Pdf;
  if (start.starts_with("%!")) return PrintFileKind::PostScript;
  return PrintFileKind::Other;
}

// An unopenable file passes, so it is not refused over its page choice. PostScript passes at
// numberUp 1 but not at 2.
bool rangesHonoured(PrintFileKind kind, int numberUp) {
  return kind == PrintFileKind::Pdf || kind == PrintFileKind::Unknown || numberUp <= 1;
}

// Stricter than the ranges: a file of kind Other fails even at numberUp 1.
bool pageSetHonoured(PrintFileKind kind, int numberUp) {
  return rangesHonoured(kind, numberUp) && kind != PrintFileKind::Other;
}

std::optional<HostText> pageChoiceRefusal(PrintFileKind kind, const PageChoice& choice) {
  if (!rangesHonoured(kind, choice.numberUp) && choosesPages(choice)) {
    return HostText::PageChoiceNeedsPdf;
  }
  if (!pageSetHonoured(kind, choice.numberUp) && choice.set != PageSet::All) {
    return HostText::PageSetNeedsPdf;
  }
  return std::nullopt;
}

bool prepareJobFile(const std::string& file, JobOptions* options, JobFile* out,
                    std::string* error) {
  out->path_ = file;
  out->pages_.clear();
  // Lets go of the folder from an earlier use of the same JobFile.
  out->folder_.reset();
  const PageChoice choice = pageChoiceFromOptions(*options);
  const PrintFileKind kind = printFileKindOf(file);
  if (kind != PrintFileKind::Pdf) {
    if (const std::optional<HostText> refusal = pageChoiceRefusal(kind, choice)) {
      *error = hostTextUtf8(*refusal);
      return false;
    }
    return true;
  }
  // The original file is sent, but its page options are still removed and its output order set to
  // normal.
  if (!choosesPages(choice)) {
    takeOutPageChoice(options);
    return true;
  }
  const OpenPdfPageSelectionFn open = pageSelectionOpener();
  // Preset for the case where there is no opener to fill it in.
  std::string why = "the module " + std::string(kPdfPageSelectionModule) + " cannot be loaded";
  std::unique_ptr<PdfPageSelection> pdf(open ? open(file, &why) : nullptr);
  if (!pdf) {
    *error = hostTextUtf8(HostText::PagesNotPrepared, file, why);
    return false;
  }
  out->pages_ = chosenPages(pdf->pageCount(), choice);
  if (out->pages_.empty()) {
    *error = hostTextUtf8(HostText::NoChosenPages, std::to_string(pdf->pageCount()));
    return false;
  }
  // Held locally until the write succeeds, so a failure below removes the folder and anything
  // partly written.
  auto folder = std::make_unique<TemporaryFolder>(&why);
  if (folder->path().empty()) {
    *error = hostTextUtf8(HostText::PagesNotPrepared, file, why);
    return false;
  }
  const std::string made = folder->path() + "/" + kMadeFileName;
  if (!pdf->write(out->pages_, made, &why)) {
    *error = hostTextUtf8(HostText::PagesNotPrepared, file, why);
    return false;
  }
  out->path_ = made;
  out->folder_ = std::move(folder);
  // With the range 3-5 left in, the filters would apply it again to the new three-page file and
  // print only its third page.
  takeOutPageChoice(options);
  return true;
}

}  // namespace ZR_NS::host
