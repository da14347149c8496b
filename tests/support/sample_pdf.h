// Small PDF files made on the spot: a document of many pages, each with its
// number, for the checks that only the page shown is read and drawn.
#pragma once

#include <string>

#include "platform/names.h"

namespace ZR_NS::test {

// An A4 document of `pages` pages, each a colour patch and its number.
std::string manyPagePdf(int pages);

// A one-page A4 document that draws a flat grey picture of edge x edge
// pixels, stored once, over the page `draws` times: each draw decodes and
// scales the whole picture again, so the page takes as long to draw as the
// caller asks, in a few kilobytes.
std::string slowPagePdf(int edge, int draws);

// A one-page A4 document whose one drawing step is slow: a shading whose
// colour function takes `steps` operations a pixel, which no drawing step
// interrupts.
std::string slowShadingPdf(int steps);

}  // namespace ZR_NS::test
