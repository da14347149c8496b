// A PostScript file turned into PDF for the preview by Ghostscript, which
// runs a program the file holds: it runs as a bounded child (a time and an
// address-space ceiling, killed at once when the preview closes) and sees
// only names of ours, in a private folder that is also its only temporary
// folder. So the document can read nothing but itself, write only into that
// folder, and no file name can read as one of Ghostscript's options.
#pragma once

#include <string>

#include "platform/names.h"
#include "platform/os/bounded_child.h"

namespace ZR_NS::host {

// How long Ghostscript may take to turn a PostScript file into PDF.
inline constexpr std::chrono::milliseconds kConversionTime{20000};
// The address space Ghostscript may take (its own libraries included).
inline constexpr uint64_t kConversionAddressSpace = 2ULL << 30;

enum class ConversionEnd { Converted, Failed, NotStarted, TimedOut, Stopped };

// The folder (mode 0700, removed with everything in it when the object
// goes): "tmp", empty, Ghostscript's temporary folder; "document.ps", a link
// to the file shown; "preview.pdf", the result.
class ConversionFolder {
 public:
  ConversionFolder();
  ~ConversionFolder();
  ConversionFolder(const ConversionFolder&) = delete;
  ConversionFolder& operator=(const ConversionFolder&) = delete;

  bool made() const { return !path_.empty(); }
  // Converts the file at the absolute path; stop may be null.
  ConversionEnd convert(const std::string& absolutePath, const platform::StopSignal* stop);
  std::string pdf() const { return path_ + "/preview.pdf"; }
  // Another file of the folder's.
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace ZR_NS::host
