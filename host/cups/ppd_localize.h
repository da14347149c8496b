// The PPD's own texts (options, choices, groups) in the user's language,
// from the translations the PPD carries (*cupsLanguages, *de.Translation
// and *de.<Option> lines).
#pragma once

#include <cups/ppd.h>

#include "platform/names.h"

namespace ZR_NS::host {

// libcups takes the language of messages from LC_MESSAGES before LC_ALL
// (and a set but empty LC_MESSAGES as the answer), where every POSIX
// program lets LC_ALL win. Sets LC_MESSAGES to what decides for them (the
// first set, non-empty of LC_ALL, LC_MESSAGES, LANG, else "C"), which
// changes nothing for them and makes libcups agree with the strings table's
// choice. Call it at start, before other threads exist.
void alignMessagesLocale();

// Replaces the PPD's option, choice and group texts by their translations
// into the user's language where the PPD has them; the others stay as they
// are. Nothing for a null PPD.
void localizePPD(ppd_file_t* ppd);

}  // namespace ZR_NS::host
