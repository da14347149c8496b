// URL services on device URIs: the text's net location and host name, and
// replacement of percent escapes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/names.h"

namespace ZR_NS::platform {

// The net location as written in the URI ("user@host:port" of
// "scheme://user@host:port/path"); none when the URI is not a valid URL
// (blanks, control or non-ASCII bytes, no scheme) or has an empty one.
std::optional<std::string> urlNetLocation(const std::string& uri);

// The host of the net location, escapes kept, without user part, port or
// the brackets of an IPv6 literal; none when there is no host.
std::optional<std::string> urlHostName(const std::string& uri);

// The host of a device URI as libcups separates it for printing
// (httpSeparateURI), escapes kept, without user part, port or the brackets
// of an IPv6 literal; none when libcups refuses the URI or finds no host.
std::optional<std::string> deviceUriHost(const std::string& uri);

// The text with every "%XX" escape replaced by its byte; none when an escape
// is malformed or the result is not valid UTF-8.
std::optional<std::string> replacePercentEscapes(const std::string& text);

// Whether the text is an IPv6 address, optionally with a zone ("fe80::1%eth0").
bool isIPv6Address(const std::string& text);

// The text in Mac OS Roman of at most maxBytes bytes. Only the ASCII half of
// the encoding is served, which is all a URL's net location holds; none for
// other characters or a text that does not fit.
std::optional<std::string> toMacRomanText(const std::string& utf8, size_t maxBytes);

}  // namespace ZR_NS::platform
