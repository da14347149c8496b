// Small PDF files made on the spot: a document of many pages, each with its
// number, for the checks that only the page shown is read and drawn.
#pragma once

#include <cstddef>
#include <string>

#include "platform/names.h"

namespace ZR_NS::test {

// An A4 document of `pages` pages, each a colour patch and its number.
std::string manyPagePdf(int pages);

// A document of `pages` pages (at most 6) of width x height points, page N
// filled with its own colour (labelledPageFill), a band of its own colour
// (labelledPageBand) along its top edge, and "PAGE N" in black at 70% of
// its height, from its left: where a page lands on a sheet, and which way
// up, shows in the text's place and in the colours. Each page's content
// may carry `padding` bytes more that do not compress (a comment).
std::string labelledPagesPdf(int pages, double width = 595, double height = 842,
                             size_t padding = 0);
// The page's colours as 8-bit RGB.
struct Rgb {
  int r, g, b;
};
Rgb labelledPageFill(int page);
Rgb labelledPageBand(int page);
// The band's share of the page's height.
inline constexpr double kLabelledBandShare = 0.08;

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
