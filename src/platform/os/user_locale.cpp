/*
 * Finds the locale value that decides the message language and turns such a value into names to
 * look up. The two functions are independent: localizationNames reads no environment and takes any
 * locale text.
 */
#include "platform/os/user_locale.h"

#include <cstdlib>

namespace ZR_NS::platform {

namespace {

constexpr const char* kNeutralLocales[] = {"C", "POSIX"};

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A language or region code: letters only, at least two of them.
bool isCode(const std::string& text) {
  if (text.size() < 2) return false;
  for (char c : text) {
    if (!isLetter(c)) return false;
  }
  return true;
}

}  // namespace

std::string messagesLocale() {
  for (const char* name : kMessagesLocaleVariables) {
    // An empty variable counts as unset, so LC_ALL="" lets LANG decide.
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

std::vector<std::string> localizationNames(const std::string& locale) {
  // language[_region][.codeset][@modifier]
  std::string name = locale.substr(0, locale.find_first_of(".@"));
  for (const char* neutral : kNeutralLocales) {
    if (name == neutral) return {};
  }
  const size_t separator = name.find_first_of("_-");
  const std::string language = name.substr(0, separator);
  if (!isCode(language)) return {};
  std::vector<std::string> names;
  if (separator != std::string::npos) {
    const std::string region = name.substr(separator + 1);
    // A region that is no plain code is dropped and the language kept: "pt-BR.UTF-8" gives "pt_BR"
    // and "pt", but "es_419" gives only "es".
    if (isCode(region)) names.push_back(language + "_" + region);
  }
  names.push_back(language);
  return names;
}

}  // namespace ZR_NS::platform
