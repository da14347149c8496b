// Whether the CUPS filters can open the file to print. A PDF goes through
// qpdf in the scheduler's filters (pdftopdf); one qpdf cannot open (locked
// with a password, or damaged beyond its repair) is accepted as a job and
// then fails in the filter, where the user never hears of it. It is told
// before the job is made instead.
#pragma once

#include <string>

#include "platform/names.h"

namespace ZR_NS::host {

enum class FileReadiness { Printable, Locked, Damaged };

// What qpdf, as the filters open it, makes of the file: Printable for a
// PDF that opens without a password and has its pages, and for anything
// that is no PDF (the scheduler types it as the filters do: "%PDF" at its
// start, after line ends) or when qpdf cannot be loaded. *detail, when
// given, gets qpdf's own words for a refusal.
FileReadiness fileReadiness(const std::string& file, std::string* detail = nullptr);

// True when the file can be printed; else false with a message in *error
// that says why and what the user can do, in the user's language.
bool checkFileCanBePrinted(const std::string& file, std::string* error);

}  // namespace ZR_NS::host
