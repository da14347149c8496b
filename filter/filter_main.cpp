// zr450-9-color-options: the CUPS filter that gives every job for the
// ZR450-9 the choices a print from the Color Options panel gives (the Quick
// Color preset, the rules that set a value), whichever application sent it.
// PostScript in, PostScript out:
//   zr450-9-color-options job user title copies options [file]
// The queue's PPD is $PPD. The job never fails for its options: a PPD that
// cannot be read, a stream that is no DSC PostScript or an option of no
// meaning here pass unchanged, with a line in the job's log.
#include <cups/cups.h>
#include <cups/ppd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "filter/feature_rewriter.h"
#include "filter/job_choices.h"

namespace zr = ZR_NS;

namespace {

struct PPDClose {
  void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};
using PPDFile = std::unique_ptr<ppd_file_t, PPDClose>;

// One whole line per write: the filters and the backend of a job share the
// pipe the scheduler reads their lines from, so a line written in pieces
// can be cut by another's ("PAGE: DEBUG: ...").
void writeLogLine(const std::string& line) {
  std::fputs((line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

void logLine(const std::string& level, const std::string& text) {
  writeLogLine(level + ": " + text);
}

// The PPD with the job's choices marked: its defaults, then the options.
PPDFile markedPPD(const char* options) {
  const char* path = std::getenv("PPD");
  if (path == nullptr || *path == '\0') {
    logLine("WARNING", "no PPD for the job: its option code passes unchanged");
    return nullptr;
  }
  PPDFile ppd(ppdOpenFile(path));
  if (!ppd) {
    logLine("WARNING",
            std::string("cannot read the PPD ") + path + ": its option code passes unchanged");
    return nullptr;
  }
  ppdMarkDefaults(ppd.get());
  cups_option_t* parsed = nullptr;
  const int count = cupsParseOptions(options, 0, &parsed);
  cupsMarkOptions(ppd.get(), count, parsed);
  cupsFreeOptions(count, parsed);
  return ppd;
}

}  // namespace

int main(int argc, char** argv) {
  // Line-buffered, so that each line reaches the pipe in one write.
  std::setvbuf(stderr, nullptr, _IOLBF, BUFSIZ);
  if (argc < 6 || argc > 7) {
    writeLogLine(std::string("Usage: ") + argv[0] + " job user title copies options [file]");
    return 1;
  }
  std::ios::sync_with_stdio(false);
  std::ifstream file;
  if (argc == 7) {
    file.open(argv[6], std::ios::binary);
    if (!file) {
      logLine("ERROR", std::string("cannot open the job's file ") + argv[6]);
      return 1;
    }
  }
  std::istream& in = argc == 7 ? static_cast<std::istream&>(file) : std::cin;
  const PPDFile ppd = markedPPD(argv[5]);

  zr::FeatureRewriterCalls calls;
  calls.log = logLine;
  // The page count of the job's accounting (page_log): the filters before
  // this one leave it to the last.
  calls.page = [](int page, int copies) {
    writeLogLine("PAGE: " + std::to_string(page) + " " + std::to_string(copies));
  };
  calls.decide = [&](const zr::FeatureChoices& sent) {
    zr::JobChoices set;
    if (ppd) zr::finalPanelChoices(ppd.get(), zr::panelChoicesOf(ppd.get(), sent), &set);
    return set;
  };
  calls.code = [&](const std::string& keyword, const std::string& choice) -> std::string {
    ppd_choice_t* c =
        ppd ? ppdFindChoice(ppdFindOption(ppd.get(), keyword.c_str()), choice.c_str()) : nullptr;
    return c != nullptr && c->code != nullptr ? c->code : "";
  };
  const zr::FeatureRewriteResult result = zr::rewriteFeatures(in, std::cout, calls);
  if (!result.written) {
    logLine("ERROR", "cannot write the job's PostScript");
    return 1;
  }
  if (result.dsc) {
    logLine("DEBUG", "ZR450-9 color options: " + std::to_string(result.rewritten) +
                         " feature blocks rewritten, " + std::to_string(result.inserted) +
                         " added");
  }
  return 0;
}
