// A destination as CUPS names it: a queue, or one of the queue's instances
// ("Q/inst"), which lpoptions gives options of its own. Queue and instance
// names match as CUPS matches them, ASCII letters in any case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/names.h"

namespace ZR_NS::host {

// The one matcher for queue, instance, keyword and option names: ASCII
// letters in any case, as libcups and the scheduler compare them.
bool sameCupsName(std::string_view a, std::string_view b);

struct DestinationName {
  std::string queue;
  // None for the queue itself; "Q/" names an instance whose name is empty.
  std::optional<std::string> instance;

  // "Q" or "Q/INSTANCE".
  std::string text() const;
  // The text split at its first '/', as lp -d and libcups split it.
  static DestinationName fromText(std::string_view text);
  // The same queue and instance, in any case.
  bool matches(const DestinationName& other) const;
};

}  // namespace ZR_NS::host
