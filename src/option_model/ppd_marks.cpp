/*
 * Keeps pointers to the marked choices and, on destruction, swaps the marks set by then for them;
 * the PPD must outlive the object.
 */
#include "option_model/ppd_marks.h"

namespace ZR_NS {

SavedPPDMarks::SavedPPDMarks(ppd_file_t* ppd) : ppd_(ppd) {
  if (!ppd_ || !ppd_->marked) return;
  for (auto* c = static_cast<ppd_choice_t*>(cupsArrayFirst(ppd_->marked)); c;
       c = static_cast<ppd_choice_t*>(cupsArrayNext(ppd_->marked))) {
    marked_.push_back(c);
  }
}

SavedPPDMarks::~SavedPPDMarks() {
  if (!ppd_ || !ppd_->marked) return;
  for (auto* c = static_cast<ppd_choice_t*>(cupsArrayFirst(ppd_->marked)); c;
       c = static_cast<ppd_choice_t*>(cupsArrayNext(ppd_->marked))) {
    // Clearing the array drops only the pointers, not this flag.
    c->marked = 0;
  }
  cupsArrayClear(ppd_->marked);
  for (ppd_choice_t* c : marked_) {
    c->marked = 1;
    cupsArrayAdd(ppd_->marked, c);
  }
  // Comes last because conflicts are worked out from the marks.
  ppdConflicts(ppd_);
}

}  // namespace ZR_NS
