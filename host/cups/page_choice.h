// Which of the document's pages a job prints, in which order, and the
// sheets they make. Page ranges, odd or even pages and reverse order mean
// the document's pages, as the user reads them, whatever the number of
// pages per sheet: the CUPS filters count them in sheets after number-up,
// so the dialog chooses them itself (job_file.h) and the filters get
// neither page-ranges nor page-set.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/cups/cups_printers.h"

namespace ZR_NS::host {

// The job options of the page choice and the layout, as the dialog sends them.
inline constexpr const char* kJobPageRanges = "page-ranges";
inline constexpr const char* kJobPageSet = "page-set";
inline constexpr const char* kJobOutputOrder = "outputorder";
inline constexpr const char* kJobNumberUp = "number-up";
inline constexpr const char* kJobCopies = "copies";
inline constexpr const char* kJobDocumentHandling = "multiple-document-handling";
inline constexpr const char* kJobCollatedCopies = "separate-documents-collated-copies";
inline constexpr const char* kJobDuplex = "Duplex";  // the PPD's
inline constexpr const char* kJobSides = "sides";

// Odd or even pages only: of the document's page numbers.
enum class PageSet { All, Odd, Even };

struct PageChoice {
  std::string ranges;  // as checkPageRanges normalizes it; "" for all pages
  PageSet set = PageSet::All;
  bool reverse = false;
  int numberUp = 1;
  int copies = 1;
  bool collate = false;
  bool twoSided = false;
};

// The choice the job options carry (unknown values read as the defaults).
PageChoice pageChoiceFromOptions(const JobOptions& options);
// True when it prints other pages than all of them in their order.
bool choosesPages(const PageChoice& choice);

// The document's pages that print, in the order they print: those of the
// range list that the file's pageCount pages hold, then only the odd or
// even ones, then reversed when asked. Empty when none is left.
std::vector<int> chosenPages(int pageCount, const PageChoice& choice);

// The sheets those pages make, numberUp to a sheet in their order, and the
// copies as they come out: collated copies repeat the whole run, uncollated
// ones repeat each sheet. Each sheet lists its pages in placement order.
// Two-sided collated copies of an odd number of sheets each end in a blank
// one (listed empty), as the filters add it so that every copy starts on a
// paper of its own.
// At most maxSheets are listed; *cut (when given) tells whether there were
// more.
std::vector<std::vector<int>> printedSheets(const std::vector<int>& pages, const PageChoice& choice,
                                            size_t maxSheets, bool* cut = nullptr);

// The option's value, null when the options do not carry it.
const std::string* findJobOption(const JobOptions& options, std::string_view name);
// Removes every value of the option.
void removeJobOption(JobOptions* options, std::string_view name);

}  // namespace ZR_NS::host
