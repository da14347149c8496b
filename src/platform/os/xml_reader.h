// A streaming XML reader (expat): elements and text reach a handler in
// document order and no tree is built, so a reader made for one fixed
// schema can fill its own records as it goes. Documents are read as UTF-8
// whatever they declare; entity declarations and references to entities
// the document does not define are refused, so no text expands.
#pragma once

#include <string_view>

#include "platform/names.h"

namespace ZR_NS::platform {

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // Each answers false to stop reading; the read then fails.
  virtual bool startElement(std::string_view name) = 0;
  virtual bool endElement() = 0;
  // A piece of an element's text (its entities replaced, line ends made
  // "\n"); one text may come in several pieces.
  virtual bool text(std::string_view utf8) = 0;
};

enum class XmlResult {
  kRead,           // well-formed, and the handler took all of it
  kRefused,        // the handler stopped it
  kNotWellFormed,  // including bytes that are no XML characters, and entities
};

XmlResult readXml(std::string_view bytes, XmlHandler* handler);

}  // namespace ZR_NS::platform
