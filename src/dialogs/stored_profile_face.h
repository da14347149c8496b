// What the profile window asks of the face whose pop-ups offer the stored
// profiles. The panel's advanced face answers it, so the window needs no
// more of the panel than these three calls.
#pragma once

#include "platform/names.h"

namespace ZR_NS {

class StoredProfileFace {
 public:
  // Before the window reads the file: the face's choices into the print
  // settings, where the rebuilt pop-ups find them again.
  virtual void saveChoicesToSettings() = 0;
  // After the window's OK wrote the file: the profile pop-ups rebuilt from it.
  virtual void rebuildProfileMenus() = 0;
  // Then the choices back from the print settings into the rebuilt pop-ups.
  virtual void restoreChoicesFromSettings() = 0;

 protected:
  ~StoredProfileFace() = default;
};

}  // namespace ZR_NS
