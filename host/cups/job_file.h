// The file a job sends. For a PDF whose pages the user chose, a PDF of just
// those pages in the order chosen, so that the CUPS filters, which count
// page-ranges and page-set in sheets after number-up, print exactly them:
// the job then carries neither page-ranges nor page-set, and output order
// normal. Other files go as they are; their pages can be chosen only with
// one page per sheet, where sheets and pages are the same.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/cups/cups_printers.h"
#include "host/cups/page_choice.h"
#include "host/host_texts.h"

namespace ZR_NS::host {

// What the dialog can do with a file's pages, from its first bytes; Unknown
// when there is no file or it cannot be read (nothing is held back then:
// such a file is refused when printed).
enum class PrintFileKind { Pdf, PostScript, Other, Unknown };
PrintFileKind printFileKindOf(const std::string& path);

// Whether the filters give the choice its meaning in the document's pages
// for a file of that kind: page ranges and reverse order always for a PDF
// (its pages are chosen here), else only with one page per sheet; odd or
// even pages the same, and never in a file that is neither PDF nor
// PostScript (the text filter's even pages add a blank sheet).
bool rangesHonoured(PrintFileKind kind, int numberUp);
bool pageSetHonoured(PrintFileKind kind, int numberUp);
// The reason the choice is not honoured for a file of that kind (the
// text's id), none when it is.
std::optional<HostText> pageChoiceRefusal(PrintFileKind kind, const PageChoice& choice);

// A folder of the user's own (mode 0700) under the temporary folder,
// removed with whatever it holds when the object goes.
class TemporaryFolder {
 public:
  // Empty path() when none can be made; *why says why.
  explicit TemporaryFolder(std::string* why);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class JobFile {
 public:
  // The file to send (the user's own, or the one made of its pages).
  const std::string& path() const { return path_; }
  // The document's pages the job prints, in order; empty when the file's
  // pages are not known here (not a PDF).
  const std::vector<int>& pages() const { return pages_; }

 private:
  friend bool prepareJobFile(const std::string&, JobOptions*, JobFile*, std::string*);
  std::string path_;
  std::vector<int> pages_;
  std::unique_ptr<TemporaryFolder> folder_;  // holds a made file; removed with it
};

// Prepares the file for the options and takes the page choice out of them.
// False with the reason when the pages cannot be chosen: none of the
// file's pages is chosen, the PDF cannot be read or written, or the file
// is of a kind whose pages the filters would count in sheets.
bool prepareJobFile(const std::string& file, JobOptions* options, JobFile* out, std::string* error);

}  // namespace ZR_NS::host
