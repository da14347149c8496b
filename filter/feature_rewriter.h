// The rewrite of a DSC PostScript stream's option code: each
// "%%BeginFeature: *Keyword Choice" ... "%%EndFeature" block of an option
// whose choice is decided anew gets that choice's code, and a decided option
// the setup lacks gets a block of its own before "%%EndSetup". Every other
// byte passes unchanged; a stream that is not DSC passes whole.
#pragma once

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>

#include "platform/names.h"

namespace ZR_NS {

using FeatureChoices = std::map<std::string, std::string>;  // keyword to choice

struct FeatureRewriterCalls {
  // Given the last choice of each keyword in the stream's header (up to the
  // end of its setup or its first page), the choices to give (keyword to
  // choice); keywords left out pass as they are.
  std::function<FeatureChoices(const FeatureChoices& sent)> decide;
  // The PostScript code of a choice; "" for none.
  std::function<std::string(const std::string& keyword, const std::string& choice)> code;
  // A line for the job's log, without its prefix.
  std::function<void(const std::string& level, const std::string& text)> log;
  // Each page as it passes (from 1), with the copies the printer makes of it
  // (the stream's NumCopies, else 1): the job's page count is the last
  // filter's to report.
  std::function<void(int page, int copies)> page;
};

struct FeatureRewriteResult {
  bool dsc = false;     // the stream began with a DSC header
  int rewritten = 0;    // feature blocks given another choice
  int inserted = 0;     // feature blocks added to the setup
  int pages = 0;        // "%%Page:" lines passed, none of an embedded document
  bool written = true;  // false when the output refused bytes
};

FeatureRewriteResult rewriteFeatures(std::istream& in, std::ostream& out,
                                     const FeatureRewriterCalls& calls);

}  // namespace ZR_NS
