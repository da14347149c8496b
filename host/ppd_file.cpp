/*
 * Opens a PPD through CUPS and looks options up in it, turning a failed open into a message that
 * gives the system's reason or the parser's with its line.
 */
#include "ppd_file.h"

#include <cerrno>
#include <cstring>

namespace ZR_NS::host {

PPDFile openPPDFile(const std::string& path, std::string* error) {
  // Cleared first, so that an errno left by an earlier call is not reported as the reason.
  errno = 0;
  PPDFile ppd(ppdOpenFile(path.c_str()));
  if (!ppd) {
    int line = 0;
    const ppd_status_t status = ppdLastError(&line);
    *error = "cannot read the PPD " + path + ": ";
    if (status == PPD_FILE_OPEN_ERROR) {
      *error += errno ? std::strerror(errno) : "cannot open the file";
    } else {
      *error += std::string(ppdErrorString(status)) + " (line " + std::to_string(line) + ")";
    }
  }
  return ppd;
}

bool hasPPDOption(ppd_file_t* ppd, const std::string& keyword) {
  return ppd && ppdFindOption(ppd, keyword.c_str()) != nullptr;
}

}  // namespace ZR_NS::host
