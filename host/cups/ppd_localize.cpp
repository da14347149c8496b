/*
 * Brings the process environment in line with the locale the platform code picks, so that
 * ppdLocalize calls made afterwards look up translations in that language.
 */
#include "host/cups/ppd_localize.h"

#include <cstdlib>
#include <string>

#include "platform/os/user_locale.h"

namespace ZR_NS::host {

namespace {

constexpr const char* kMessagesVariable = "LC_MESSAGES";
constexpr const char* kNeutralLocale = "C";

}  // namespace

void alignMessagesLocale() {
  const std::string chosen = platform::messagesLocale();
  const std::string locale = chosen.empty() ? std::string(kNeutralLocale) : chosen;
  const char* messages = std::getenv(kMessagesVariable);
  // An unset variable is tested on its own, since a null pointer cannot be compared with a string.
  if (!messages || locale != messages) setenv(kMessagesVariable, locale.c_str(), 1);
}

void localizePPD(ppd_file_t* ppd) {
  if (ppd) ppdLocalize(ppd);
}

}  // namespace ZR_NS::host
