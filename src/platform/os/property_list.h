// XML property lists at the boundary: parse and serialise values, read and
// write whole files. Backed by libplist.
#pragma once

#include <string>
#include <vector>

#include "platform/values.h"

namespace ZR_NS::platform {

// Parses XML (or binary) property-list bytes; null when they do not parse.
ValueRef parsePropertyList(const std::vector<uint8_t>& bytes);
// Serialises as an XML property list (version 1.0); empty on failure.
std::string serializePropertyList(const ValueRef& v);

// A copy of the tree whose strings and keys are UTF-8 that XML can carry:
// each malformed byte and each character XML cannot carry becomes U+FFFD
// (a binary list may hold any bytes). Serialising does the same.
ValueRef withCarriableText(const ValueRef& v);

// Whole-file helpers; a missing or unparsable file reads as null. A write
// replaces the file as a whole (replaceFileContents): false when it could
// not, and the old file is then unchanged.
ValueRef readPropertyListFile(const std::string& path);
bool writePropertyListFile(const std::string& path, const ValueRef& v);

}  // namespace ZR_NS::platform
