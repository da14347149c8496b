// What libcups itself reads from the lpoptions files, as lp and lpstat do
// (cupsGetNamedDest), for the environment a test's pde-host ran with. Each
// call runs on a thread of its own, where libcups takes HOME,
// CUPS_SERVERROOT and CUPS_SERVER afresh.
#pragma once

#include <cups/cups.h>

#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/test_env.h"

namespace ZR_NS::test {

struct LibcupsDestination {
  bool found = false;
  std::string name;  // "Q" or "Q/INSTANCE"
  std::map<std::string, std::string> options;
};

// The destination named (none: the default, as lpstat -d takes it).
inline LibcupsDestination libcupsDestination(const std::vector<std::string>& environment,
                                             const std::optional<std::string>& queue,
                                             const std::optional<std::string>& instance = {}) {
  std::vector<std::pair<std::string, std::optional<std::string>>> values;
  for (const std::string& entry : environment) {
    const size_t eq = entry.find('=');
    if (eq != std::string::npos) values.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
  }
  const ScopedEnvironment scoped(values);
  LibcupsDestination read;
  std::thread([&] {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue ? queue->c_str() : nullptr,
                                         instance ? instance->c_str() : nullptr);
    if (!dest) return;
    read.found = true;
    read.name = std::string(dest->name) + (dest->instance ? "/" + std::string(dest->instance) : "");
    for (int i = 0; i < dest->num_options; ++i) {
      read.options[dest->options[i].name] = dest->options[i].value;
    }
    cupsFreeDests(1, dest);
  }).join();
  return read;
}

}  // namespace ZR_NS::test
