// Whether the panel serves a queue's PPD, read as the file arrives from the
// scheduler, with the dialog's answer for every PPD: the dialog opens the
// PPD with libcups (which refuses some files, keeps the last *Product, takes
// names after the first option and reads CR-only line ends) and applies the
// panel rule to what it parsed. A file that nowhere names the model or our
// bundle is answered at once; one that does is opened with libcups as the
// dialog opens it.
#pragma once

#include <string>
#include <string_view>

#include "host/cups/panel_model.h"
#include "platform/names.h"

namespace ZR_NS::host {

// The largest PPD the reader keeps for libcups; a longer one that names the
// model is answered no (a PPD is some kilobytes, a large one a few MB).
inline constexpr size_t kLargestPanelPPD = size_t(256) << 20;

class PPDHeaderReader {
 public:
  // Takes the next piece of the file; false once more is of no use (the
  // file is over kLargestPanelPPD and names the model).
  bool feed(std::string_view piece);
  // Ends the file and works out the answer.
  void finish();
  // True when libcups opens the file and its *ModelName, *Product or
  // *APDialogExtension names the model or our bundle (isPanelPPD), as the
  // dialog decides; valid after finish().
  bool servesPanel() const { return serves_; }
  // The keywords libcups read, when the file named the model and was
  // opened; empty otherwise.
  const PanelKeywords& keywords() const { return keywords_; }

 private:
  std::string file_;  // the whole file, for libcups
  bool tooLong_ = false;
  bool finished_ = false;
  bool serves_ = false;
  PanelKeywords keywords_;
};

}  // namespace ZR_NS::host
