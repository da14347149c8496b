#include "host/cups/ppd_loading.h"

#include <cups/file.h>

#include <cerrno>
#include <cstring>

#include "platform/os/files.h"

namespace ZR_NS::host {

platform::PPDHandle openPPDFile(const std::string& path, std::string* error) {
  const std::string cannotRead = "cannot read the PPD " + path + ": ";
  // Only a regular file: opening a FIFO would wait for a writer for ever.
  errno = 0;
  platform::FileDescriptor fd = platform::openForReading(path);
  if (!fd.valid()) {
    *error = cannotRead + (errno ? std::strerror(errno) : "it is not a regular file");
    return nullptr;
  }
  cups_file_t* file = cupsFileOpenFd(fd.get(), "r");
  if (!file) {
    *error = cannotRead + "cannot open the file";
    return nullptr;
  }
  // The cups file closes the descriptor.
  fd.release();
  platform::PPDHandle ppd(ppdOpen2(file));
  cupsFileClose(file);
  if (!ppd) {
    int line = 0;
    const ppd_status_t status = ppdLastError(&line);
    *error = cannotRead + ppdErrorString(status) + " (line " + std::to_string(line) + ")";
  }
  return ppd;
}

bool hasPPDOption(ppd_file_t* ppd, const std::string& keyword) {
  return ppd && ppdFindOption(ppd, keyword.c_str()) != nullptr;
}

}  // namespace ZR_NS::host
