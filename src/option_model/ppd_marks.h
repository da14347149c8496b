// The PPD's choice marks held for the length of one query: a query that
// marks choices puts every mark back afterwards, not just its own option's,
// because marking some options changes the marks of others (PageSize and
// PageRegion clear each other).
#pragma once

#include <cups/ppd.h>

#include <vector>

#include "platform/names.h"

namespace ZR_NS {

class SavedPPDMarks {
 public:
  // Takes note of every marked choice; nothing for a null PPD.
  explicit SavedPPDMarks(ppd_file_t* ppd);
  // Marks exactly the noted choices again and recomputes the conflicted flags.
  ~SavedPPDMarks();
  SavedPPDMarks(const SavedPPDMarks&) = delete;
  SavedPPDMarks& operator=(const SavedPPDMarks&) = delete;

 private:
  ppd_file_t* ppd_;
  std::vector<ppd_choice_t*> marked_;
};

}  // namespace ZR_NS
