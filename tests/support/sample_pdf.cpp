/*
 * Builds small PDF files in memory, as strings, with no PDF library. Each builder lists the bodies
 * of its objects in order, and pdfOf() numbers them from 1 by position and adds the header,
 * cross-reference table and trailer. References such as "4 0 R" are written by hand into the
 * bodies, so adding or moving an object means renumbering them. The catalog has to come first,
 * because the trailer names object 1 as the root.
 */
#include "support/sample_pdf.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace ZR_NS::test {

namespace {

// The file around its objects: header, objects 1..n, cross-reference table.
std::string pdfOf(const std::vector<std::string>& objects) {
  std::string out = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t n = 0; n < objects.size(); ++n) {
    // The offset is taken before the object is appended, so it points at the object's "N 0 obj"
    // line.
    offsets.push_back(out.size());
    out += std::to_string(n + 1) + " 0 obj\n" + objects[n] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    std::string field = std::to_string(offset);
    // A table entry is exactly 20 bytes, so the offset is padded to ten digits (17 becomes
    // 0000000017) and a blank stands before the newline.
    out += std::string(10 - field.size(), '0') + field + " 00000 n \n";
  }
  // Size counts the free entry 0 too: five objects give 6.
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// PDF colour components run from 0 to 1, so 200 becomes 0.784314; "rg" makes it the fill colour.
std::string colour(Rgb c) {
  return std::to_string(c.r / 255.0) + " " + std::to_string(c.g / 255.0) + " " +
         std::to_string(c.b / 255.0) + " rg ";
}

}  // namespace

Rgb labelledPageFill(int page) {
  // Red tells the pages apart and stays within 255 up to page 6 (240).
  return {40 * page, 200, 100};
}

Rgb labelledPageBand(int page) {
  return {40 * page, 40, 220};
}

std::string labelledPagesPdf(int pages, double width, double height, size_t padding) {
  // Letters of a simple generator: no run or pattern for a compressor.
  std::string filler = padding ? "% " : "";
  // The fixed seed gives the same filler on each run; it must not be 0, which the shifts would
  // never leave.
  uint32_t state = 2463534242u;
  for (size_t i = 0; i < padding; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    filler += char('A' + state % 26);
  }
  // The filler is a PDF comment, and this newline ends it; without it the drawing operators that
  // follow would be part of the comment.
  if (padding) filler += "\n";
  std::vector<std::string> objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  // Pages and their contents alternate after the three shared objects: page 1 is object 4 with
  // content 5, page 2 is 6 with 7.
  for (int i = 0; i < pages; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const std::string w = std::to_string(width), h = std::to_string(height);
  const std::string band = std::to_string(height * kLabelledBandShare);
  for (int n = 1; n <= pages; ++n) {
    // Later operators paint over earlier ones: the fill, the band, then the text. The origin is at
    // the bottom left, so the band lies along the top edge.
    const std::string content =
        filler + colour(labelledPageFill(n)) + "0 0 " + w + " " + h + " re f " +
        colour(labelledPageBand(n)) + "0 " + std::to_string(height * (1 - kLabelledBandShare)) +
        " " + w + " " + band + " re f BT /F1 40 Tf 0 0 0 rg 60 " + std::to_string(height * 0.7) +
        " Td (PAGE " + std::to_string(n) + ") Tj ET";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
                      "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                      std::to_string(5 + 2 * n - 2) + " 0 R >>");
    // Length counts the content's bytes alone, without the newline before endstream.
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "\nendstream");
  }
  return pdfOf(objects);
}

std::string manyPagePdf(int pages) {
  // Objects: 1 catalog, 2 pages, 3 font, then per page its page object and
  // its content stream.
  std::vector<std::string> objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < pages; ++i) {
    const std::string content =
        "0.2 0.4 0.9 rg 100 400 395 300 re f BT /F1 48 Tf 0 0 0 rg 250 "
        "200 Td (" +
        std::to_string(i + 1) + ") Tj ET";
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font "
        "<< /F1 3 0 R >> >> /Contents " +
        std::to_string(5 + 2 * i) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "\nendstream");
  }
  return pdfOf(objects);
}

std::string slowPagePdf(int edge, int draws) {
  // qCompress writes a zlib stream behind a four-byte length.
  const QByteArray packed = qCompress(QByteArray(qsizetype(edge) * edge * 3, '\x80')).mid(4);
  std::string content;
  // Each draw covers the whole page; q and Q restore the matrix, or the scales would multiply from
  // one draw to the next.
  for (int i = 0; i < draws; ++i) content += "q 595 0 0 842 0 0 cm /Im0 Do Q\n";
  const std::string size = std::to_string(edge);
  return pdfOf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << "
       "/Im0 5 0 R >> >> /Contents 4 0 R >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
       "<< /Type /XObject /Subtype /Image /Width " + size + " /Height " + size +
           " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
           std::to_string(packed.size()) + " >>\nstream\n" + packed.toStdString() + "\nendstream"});
}

std::string slowShadingPdf(int steps) {
  std::string function = "{ ";
  // Each step adds and subtracts 0.5 on the top operand, which costs time for every evaluated
  // point but leaves the value as it was, up to rounding.
  for (int i = 0; i < steps; ++i) function += "0.5 add 0.5 sub ";
  // The two coordinates are dropped for three constants, so the page is an even grey whatever the
  // number of steps.
  function += "pop pop 0.5 0.5 0.5 }";
  const std::string content = "/Sh0 sh\n";
  return pdfOf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Shading << "
       "/Sh0 5 0 R >> >> /Contents 4 0 R >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
       "<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1 0 1] /Matrix [595 0 0 842 0 "
       "0] /Function 6 0 R >>",
       "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] /Length " +
           std::to_string(function.size()) + " >>\nstream\n" + function + "\nendstream"});
}

}  // namespace ZR_NS::test
