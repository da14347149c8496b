// Small PDF files made on the spot: a document of many pages, each with its
// number, for the checks that only the page shown is read and drawn.
#pragma once

#include <string>

#include "platform/names.h"

namespace ZR_NS::test {

// An A4 document of `pages` pages, each a colour patch and its number.
std::string manyPagePdf(int pages);

}  // namespace ZR_NS::test
