/*
 * Turns text, numbers and profile states into test names of ASCII letters, digits and '_'. Both
 * text functions walk the bytes once and differ in how they treat the others: caseName folds a run
 * of them into one '_', while spelledCaseName writes a word for each. No state is kept between
 * calls.
 */
#include "support/case_names.h"

#include <string>

#include "profile_store/profile_list.h"

namespace ZR_NS::test {

namespace {

// Compares ASCII ranges instead of calling isalnum, so the locale has no say and the bytes of a
// multi-byte UTF-8 character do not count.
constexpr bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

struct CharacterName {
  char c;
  const char* name;
};

constexpr CharacterName kCharacterNames[] = {
    {' ', "space"},     {'\t', "tab"},     {'\n', "newline"},   {'.', "dot"},
    {',', "comma"},     {'/', "slash"},    {'\\', "backslash"}, {':', "colon"},
    {';', "semicolon"}, {'-', "dash"},     {'_', "underscore"}, {'+', "plus"},
    {'~', "tilde"},     {'!', "bang"},     {'#', "hash"},       {'$', "dollar"},
    {'%', "percent"},   {'&', "and"},      {'\'', "quote"},     {'"', "dquote"},
    {'(', "lparen"},    {')', "rparen"},   {'[', "lbracket"},   {']', "rbracket"},
    {'{', "lbrace"},    {'}', "rbrace"},   {'<', "less"},       {'>', "greater"},
    {'=', "equals"},    {'?', "question"}, {'@', "at"},         {'^', "caret"},
    {'`', "backtick"},  {'|', "bar"},      {'*', "star"},
};

std::string characterName(char c) {
  for (const CharacterName& entry : kCharacterNames) {
    if (entry.c == c) return entry.name;
  }
  constexpr char kHex[] = "0123456789ABCDEF";
  // A plain char may be signed, and a negative value would index kHex out of range. Byte 0xC3
  // splits into 12 and 3, which gives "xC3".
  const auto byte = static_cast<unsigned char>(c);
  return std::string("x") + kHex[byte >> 4] + kHex[byte & 0x0F];
}

}  // namespace

std::string spelledCaseName(std::string_view text) {
  std::string name;
  bool inWord = false;
  for (char c : text) {
    if (isNameCharacter(c)) {
      // inWord is false right after a spelled character, so "1.5" becomes "1_dot_5".
      if (!inWord && !name.empty()) name += '_';
      name += c;
      inWord = true;
    } else {
      if (!name.empty()) name += '_';
      name += characterName(c);
      inWord = false;
    }
  }
  return name.empty() ? "empty" : name;
}

std::string numberName(long long value) {
  return value < 0 ? "minus_" + std::to_string(-value) : std::to_string(value);
}

std::string stateName(ProfileState state) {
  switch (state) {
    case kStateEmpty:
      return "empty";
    case kStateEarlierHidden:
      return "earlier_hidden";
    case kStateFoundHidden:
      return "found_hidden";
    case kStateEarlierShown:
      return "earlier_shown";
    case kStateFoundShown:
      return "found_shown";
    case kStateUnconfirmedHidden:
      return "unconfirmed_hidden";
    case kStateUnconfirmedShown:
      return "unconfirmed_shown";
    default:
      return "state_" + numberName(profileStateNumber(state));
  }
}

std::string caseName(std::string_view text) {
  std::string name;
  bool gap = false;
  for (char c : text) {
    if (isNameCharacter(c)) {
      // The '_' waits until a name character follows the gap, so gaps at either end leave none:
      // "(a, b)" gives "a_b".
      if (gap && !name.empty()) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name.empty() ? "empty" : name;
}

}  // namespace ZR_NS::test
