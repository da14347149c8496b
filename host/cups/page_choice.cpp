/*
 * Turns a job's text options into a PageChoice, then into the page numbers that print and the
 * sheets they fill. chosenPages filters by range and parity and reverses last; printedSheets takes
 * such a page list, groups it by numberUp and repeats the groups for the copies. Numbers that do
 * not parse are skipped or replaced by a default, so no step reports an error.
 */
#include "host/cups/page_choice.h"

#include <algorithm>
#include <charconv>

namespace ZR_NS::host {

namespace {

// A page number of a normalized range list: digits only.
bool pageNumber(std::string_view s, int* out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  // Both tests count: "12x" stops before the end, and a number too large for int sets ec. *out may
  // already hold 12 on failure, so callers read it only after true.
  return ec == std::errc() && p == s.data() + s.size();
}

int positiveNumber(const std::string* text, int otherwise) {
  int n = 0;
  return text && pageNumber(*text, &n) && n >= 1 ? n : otherwise;
}

}  // namespace

const std::string* findJobOption(const JobOptions& options, std::string_view name) {
  for (const auto& [key, value] : options) {
    // The first match wins, and the pointer stays valid only while the options are left unchanged.
    if (key == name) return &value;
  }
  return nullptr;
}

void removeJobOption(JobOptions* options, std::string_view name) {
  std::erase_if(*options, [&](const auto& option) { return option.first == name; });
}

PageChoice pageChoiceFromOptions(const JobOptions& options) {
  PageChoice choice;
  if (const std::string* ranges = findJobOption(options, kJobPageRanges)) choice.ranges = *ranges;
  if (const std::string* set = findJobOption(options, kJobPageSet)) {
    choice.set = *set == "odd" ? PageSet::Odd : *set == "even" ? PageSet::Even : PageSet::All;
  }
  const std::string* order = findJobOption(options, kJobOutputOrder);
  choice.reverse = order && *order == "reverse";
  choice.numberUp = positiveNumber(findJobOption(options, kJobNumberUp), 1);
  choice.copies = positiveNumber(findJobOption(options, kJobCopies), 1);
  const std::string* handling = findJobOption(options, kJobDocumentHandling);
  choice.collate = handling && *handling == kJobCollatedCopies;
  // kJobSides is read last and overrides kJobDuplex when both are present.
  for (const char* sides : {kJobDuplex, kJobSides}) {
    if (const std::string* value = findJobOption(options, sides)) {
      choice.twoSided = *value != "None" && *value != "one-sided";
    }
  }
  return choice;
}

bool choosesPages(const PageChoice& choice) {
  return !choice.ranges.empty() || choice.set != PageSet::All || choice.reverse;
}

std::vector<int> chosenPages(int pageCount, const PageChoice& choice) {
  std::vector<int> out;
  auto take = [&](int first, int last) {
    for (int page = std::max(first, 1); page <= std::min(last, pageCount); ++page) {
      const bool wanted =
          choice.set == PageSet::All || (choice.set == PageSet::Odd) == (page % 2 == 1);
      // Keeps out strictly ascending, so "1-3,2-5" prints 2 and 3 once. It relies on an ascending
      // list: with "5,2" page 2 would be dropped.
      if (wanted && (out.empty() || page > out.back())) out.push_back(page);
    }
  };
  std::string_view ranges = choice.ranges;
  if (ranges.empty()) take(1, pageCount);
  while (!ranges.empty()) {
    const size_t comma = ranges.find(',');
    const std::string_view item = ranges.substr(0, comma);
    ranges = comma == std::string_view::npos ? std::string_view() : ranges.substr(comma + 1);
    const size_t dash = item.find('-');
    int first = 0, last = 0;
    if (!pageNumber(item.substr(0, dash), &first)) continue;
    if (dash == std::string_view::npos) {
      last = first;
    } else if (!pageNumber(item.substr(dash + 1), &last)) {
      continue;
    }
    take(first, last);
  }
  // Reversed only now, since take compares each page with the last and largest one so far.
  if (choice.reverse) std::reverse(out.begin(), out.end());
  return out;
}

std::vector<std::vector<int>> printedSheets(const std::vector<int>& pages, const PageChoice& choice,
                                            size_t maxSheets, bool* cut) {
  // At least 1, or the loop below would never advance.
  const size_t numberUp = size_t(std::max(choice.numberUp, 1));
  const size_t copies = size_t(std::max(choice.copies, 1));
  std::vector<std::vector<int>> run;
  for (size_t i = 0; i < pages.size(); i += numberUp) {
    run.emplace_back(pages.begin() + std::ptrdiff_t(i),
                     pages.begin() + std::ptrdiff_t(std::min(pages.size(), i + numberUp)));
  }
  // A blank back closes each collated copy of an odd number of sheets.
  if (choice.twoSided && choice.collate && copies > 1 && run.size() % 2) run.emplace_back();
  std::vector<std::vector<int>> out;
  const size_t total = run.size() * copies;
  for (size_t i = 0; i < total && out.size() < maxSheets; ++i) {
    // For sheets A, B and two copies, the modulo gives A B A B and the division A A B B.
    out.push_back(choice.collate ? run[i % run.size()] : run[i / copies]);
  }
  if (cut) *cut = out.size() < total;
  return out;
}

}  // namespace ZR_NS::host
