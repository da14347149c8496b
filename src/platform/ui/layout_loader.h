// Builds the objects of one Qt Designer layout by the conventions told in
// bundle.h (registered classes, standard wrappers, nibContainer, outlets,
// target/action).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/bundle.h"

namespace ZR_NS::platform {

class LayoutLoader {
 public:
  // The text to show for a text of the layout (its translation).
  using Translator = std::function<std::string(const std::string& text)>;

  // Loads the .ui file at `path` (relative resources resolve against
  // `resourceFolder`) with `owner` as the layout's owner; null when the file
  // cannot be read or holds no widget. Nothing is created on failure. With a
  // translator, every text the layout shows (labels', buttons' and boxes'
  // texts, pop-up items, tab labels, window titles, tool tips, accessible
  // names and the table columns' titles) is replaced by its translation
  // before any object sees it.
  static std::unique_ptr<Nib> load(const std::string& path, const std::string& resourceFolder,
                                   Object* owner, const Translator& translate = {});
};

}  // namespace ZR_NS::platform
