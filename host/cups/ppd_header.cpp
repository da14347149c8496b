#include "host/cups/ppd_header.h"

#include <cups/file.h>
#include <cups/ppd.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/os/files.h"
#include "platform/os/ppd_handle.h"

namespace ZR_NS::host {

namespace {

// Every name the panel rule accepts holds one of these, in any case: a
// model name ("ZR450-9", "ZR450-9Mono", after a maker's name or in a
// product's parentheses) or our bundle's file name. libcups takes the
// values from the file's bytes as they are (no escapes, no conversion of
// ASCII), so a file without either is never served.
constexpr std::string_view kNeedles[] = {kModelNames[0], kBundleFileName};
// A compressed PPD, which libcups opens too: its names cannot be seen.
constexpr std::string_view kGzipMagic = "\x1f\x8b";

bool containsIgnoringCase(std::string_view text, std::string_view needle) {
  const auto at =
      std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
      });
  return at != text.end();
}

// The file opened with libcups as the dialog opens a fetched PPD (from a
// descriptor, compressed or not); null when libcups refuses it.
platform::PPDHandle openAsTheDialogDoes(const std::string& file) {
  platform::FileDescriptor fd(memfd_create("ppd", MFD_CLOEXEC));
  if (!fd.valid() || !platform::writeAll(fd.get(), file) || lseek(fd.get(), 0, SEEK_SET) != 0) {
    return nullptr;
  }
  cups_file_t* cups = cupsFileOpenFd(fd.get(), "r");
  if (!cups) return nullptr;
  // The cups file closes the descriptor.
  fd.release();
  platform::PPDHandle ppd(ppdOpen2(cups));
  cupsFileClose(cups);
  return ppd;
}

}  // namespace

bool PPDHeaderReader::feed(std::string_view piece) {
  if (finished_ || tooLong_) return false;
  if (file_.size() + piece.size() > kLargestPanelPPD) {
    tooLong_ = true;
    file_.clear();
    file_.shrink_to_fit();
    return false;
  }
  file_.append(piece);
  return true;
}

void PPDHeaderReader::finish() {
  if (finished_) return;
  finished_ = true;
  bool named = file_.starts_with(kGzipMagic);
  for (std::string_view needle : kNeedles) named = named || containsIgnoringCase(file_, needle);
  if (named && !tooLong_) {
    if (platform::PPDHandle ppd = openAsTheDialogDoes(file_)) {
      keywords_ = ppdPanelKeywords(ppd.get());
      serves_ = host::servesPanel(keywords_);
    }
  }
  file_.clear();
  file_.shrink_to_fit();
}

}  // namespace ZR_NS::host
