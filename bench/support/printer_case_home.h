// The home of one printer case of the discovery benchmarks: it is also the
// SNMP library's configuration folder (SNMPCONFPATH), whose snmp.conf names
// the printer's port, and it starts with the empty profile lists a failed
// walk leaves, so that every case, the USB baseline too, reads the same file.
#pragma once

#include <memory>
#include <string>

#include "support/profile_file_home.h"
#include "support/test_env.h"

namespace bench {

inline std::string printerCaseHome(const std::string& stem, int port) {
  const std::string dir = ZR_NS::test::makeTempDir(stem);
  ZR_NS::test::writeFile(dir + "/snmp.conf", "defaultPort " + std::to_string(port) + "\n");
  auto lists = std::make_unique<ZR_NS::ProfileList[]>(3);
  writeProfileFileIn(dir, &lists[0], &lists[1], &lists[2]);
  return dir;
}

}  // namespace bench
