// The user's language for messages, as the locale variables name it.
#pragma once

#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::platform {

// The locale variables that name the language of messages, in the order
// that decides: the first one set and not empty wins.
inline constexpr const char* kMessagesLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

// The value of the first of LC_ALL, LC_MESSAGES and LANG that is set and
// not empty; "" when none is. The locale need not be installed.
std::string messagesLocale();

// The localization names a locale value stands for, most specific first:
// "de_DE.UTF-8@euro" gives {"de_DE", "de"}, "fr" gives {"fr"}; "C", "POSIX"
// (with or without a codeset) and "" give none, which means the development
// language. A "-" between language and region counts as "_".
std::vector<std::string> localizationNames(const std::string& locale);

}  // namespace ZR_NS::platform
