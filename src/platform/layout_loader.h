// Builds the objects of one Qt Designer layout by the conventions told in
// bundle.h (registered classes, standard wrappers, nibContainer, outlets,
// target/action).
#pragma once

#include <memory>
#include <string>

#include "platform/bundle.h"

namespace ZR_NS::platform {

class LayoutLoader {
 public:
  // Loads the .ui file at `path` (relative resources resolve against
  // `resourceFolder`) with `owner` as the layout's owner; null when the file
  // cannot be read or holds no widget. Nothing is created on failure.
  static std::unique_ptr<Nib> load(const std::string& path, const std::string& resourceFolder,
                                   Object* owner);
};

}  // namespace ZR_NS::platform
