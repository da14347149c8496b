// URL text operations.
#include "platform/os/url.h"

#include <arpa/inet.h>
#include <cups/http.h>

#include <array>

#include "platform/os/utf8_text.h"

namespace ZR_NS::platform {

namespace {

constexpr char kAuthorityMark[] = "//";
constexpr char kAuthorityEnds[] = "/?#";

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// Fits the characters after a scheme's first; urlNetLocation checks separately that the first is a
// letter, since a digit, '+', '-' or '.' may not lead.
bool isSchemeChar(char c) {
  return isAsciiLetter(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
}

// Printable ASCII without the blank, as a URL holds it.
bool isUrlText(const std::string& text) {
  for (unsigned char c : text) {
    if (c <= 0x20 || c >= 0x7f) return false;
  }
  return true;
}

// Answers -1 for a character that is no hex digit, so that the caller can tell it from the digit
// 0.
int hexValue(char c) {
  if (isAsciiDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> urlNetLocation(const std::string& uri) {
  if (uri.empty() || !isUrlText(uri) || !isAsciiLetter(uri[0])) return std::nullopt;
  size_t colon = 0;
  while (colon < uri.size() && isSchemeChar(uri[colon])) ++colon;
  if (colon >= uri.size() || uri[colon] != ':') return std::nullopt;
  const size_t start = colon + 1;
  // A URI that ends at its colon makes start equal to uri.size(), which compare still accepts; it
  // finds no "//" there and the URI is refused.
  if (uri.compare(start, 2, kAuthorityMark) != 0) return std::nullopt;
  const size_t from = start + 2;
  const size_t end = uri.find_first_of(kAuthorityEnds, from);
  std::string location =
      uri.substr(from, end == std::string::npos ? std::string::npos : end - from);
  if (location.empty()) return std::nullopt;
  return location;
}

std::optional<std::string> urlHostName(const std::string& uri) {
  const std::optional<std::string> location = urlNetLocation(uri);
  if (!location) return std::nullopt;
  // The last '@' ends the user part, so "a@b@host" gives "host" and not "b@host".
  const size_t at = location->rfind('@');
  std::string host = at == std::string::npos ? *location : location->substr(at + 1);
  if (!host.empty() && host[0] == '[') {
    const size_t close = host.find(']');
    if (close == std::string::npos) return std::nullopt;
    // In "[::1]:631" the closing bracket is at 4, so three characters from 1 on give "::1". The
    // address has colons of its own, so the cut at the first colon below would not do here.
    host = host.substr(1, close - 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host.empty()) return std::nullopt;
  return host;
}

std::optional<std::string> deviceUriHost(const std::string& uri) {
  char scheme[HTTP_MAX_URI];
  char user[HTTP_MAX_URI];
  char host[HTTP_MAX_URI];
  char resource[HTTP_MAX_URI];
  int port = 0;
  // Negative statuses are refusals; positive ones only warn (no resource).
  const http_uri_status_t status =
      httpSeparateURI(HTTP_URI_CODING_NONE, uri.c_str(), scheme, sizeof scheme, user, sizeof user,
                      host, sizeof host, &port, resource, sizeof resource);
  if (status < HTTP_URI_STATUS_OK || host[0] == '\0') return std::nullopt;
  return std::string(host);
}

std::optional<std::string> replacePercentEscapes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it before
    // text[i + 2] is read.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  // Checked on the finished text, because one character may span several escapes: "%C3%A9" gives a
  // valid two-byte character, while "%C3" alone is refused.
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

bool isIPv6Address(const std::string& text) {
  const size_t percent = text.find('%');
  const std::string address = text.substr(0, percent);
  if (percent != std::string::npos) {
    const std::string zone = text.substr(percent + 1);
    if (zone.empty()) return false;
    for (char c : zone) {
      if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '.' && c != '-' && c != '_') return false;
    }
  }
  // The address goes to inet_pton without its zone, which that call does not parse; bytes only
  // takes the result and is dropped.
  std::array<unsigned char, 16> bytes{};
  return inet_pton(AF_INET6, address.c_str(), bytes.data()) == 1;
}

std::optional<std::string> toMacRomanText(const std::string& utf8, size_t maxBytes) {
  // For ASCII, the only text let through below, the UTF-8 and Mac OS Roman bytes are the same, so
  // this size is also the result's.
  if (utf8.size() > maxBytes) return std::nullopt;
  for (unsigned char c : utf8) {
    if (c >= 0x80) return std::nullopt;
  }
  return utf8;
}

}  // namespace ZR_NS::platform
