// zr450-9-ppd-constraints: writes the PPD with its generated constraint
// block made anew from the panel's rule and preset tables.
//   zr450-9-ppd-constraints SOURCE OUTPUT          writes OUTPUT (may be SOURCE)
//   zr450-9-ppd-constraints --check SOURCE OUTPUT  also fails when SOURCE's block differs
#include <cups/ppd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "filter/constraint_lines.h"

namespace zr = ZR_NS;

namespace {

bool readText(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return bool(in) || in.eof();
}

// Written beside itself and renamed over, so a failed build leaves no half PPD.
bool writeText(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 4 && std::string(argv[1]) == "--check";
  if (argc != 3 && !check) {
    std::cerr << "usage: " << argv[0] << " [--check] SOURCE OUTPUT" << std::endl;
    return 2;
  }
  const std::string source = argv[check ? 2 : 1], output = argv[check ? 3 : 2];
  std::string text;
  if (!readText(source, &text)) {
    std::cerr << source << ": cannot be read" << std::endl;
    return 1;
  }
  std::unique_ptr<ppd_file_t, void (*)(ppd_file_t*)> ppd(ppdOpenFile(source.c_str()), ppdClose);
  if (!ppd) {
    std::cerr << source << ": no PPD: " << ppdErrorString(ppdLastError(nullptr)) << std::endl;
    return 1;
  }
  std::string result;
  if (!zr::replaceConstraintBlock(text, zr::constraintBlock(ppd.get()), &result)) {
    std::cerr << source << ": no generated block (" << zr::kGeneratedBegin << " ... "
              << zr::kGeneratedEnd << ")" << std::endl;
    return 1;
  }
  if (!writeText(output, result)) {
    std::cerr << output << ": cannot be written" << std::endl;
    return 1;
  }
  if (check && result != text) {
    std::cerr << source
              << ": its generated constraint lines are out of date with the rule table; run "
                 "`cmake --build <build> --target update-ppd-constraints`"
              << std::endl;
    std::remove(output.c_str());
    return 1;
  }
  return 0;
}
