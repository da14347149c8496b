// The keywords at the head of a PPD that tell whether the panel serves it,
// read as the file arrives and no further than its first option: the
// printers report needs no more of a queue's PPD than that.
#pragma once

#include <string>
#include <string_view>

#include "host/cups/panel_model.h"
#include "platform/names.h"

namespace ZR_NS::host {

class PPDHeaderReader {
 public:
  // Takes the next piece of the file; false once the first option is
  // reached (or the file is no PPD), when nothing more is wanted.
  bool feed(std::string_view piece);
  // Ends the file: a last line without a line end is read too.
  void finish();
  // True when the file begins as a PPD and its head names the model or our
  // bundle.
  bool servesPanel() const;
  const PanelKeywords& keywords() const { return keywords_; }

 private:
  // Reads one whole line; false when the head is done.
  bool takeLine(std::string_view line);
  // Keeps the value of a finished keyword line.
  void keep(const std::string& keyword, std::string value);

  PanelKeywords keywords_;
  std::string line_;     // the piece of a line not yet ended
  std::string keyword_;  // the keyword whose quoted value goes on
  std::string value_;    // that value so far
  bool inQuotes_ = false;
  bool sawFirstLine_ = false;
  bool isPPD_ = false;
  bool done_ = false;
};

}  // namespace ZR_NS::host
