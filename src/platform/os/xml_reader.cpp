#include "platform/os/xml_reader.h"

#include <expat.h>

#include <climits>

namespace ZR_NS::platform {

namespace {

// Owns one expat parser.
class Parser {
 public:
  Parser() : parser_(XML_ParserCreate("UTF-8")) {}
  ~Parser() {
    if (parser_) XML_ParserFree(parser_);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  XML_Parser get() const { return parser_; }

 private:
  XML_Parser parser_;
};

struct Session {
  XML_Parser parser;
  XmlHandler* handler;
  bool refused = false;
};

void stop(Session* s) {
  s->refused = true;
  XML_StopParser(s->parser, XML_FALSE);
}

// Expat finishes the token it is in after XML_StopParser (an empty
// element still gets its end), so the handler hears nothing once it said no.
void onStart(void* data, const XML_Char* name, const XML_Char** /*attributes*/) {
  auto* s = static_cast<Session*>(data);
  if (!s->refused && !s->handler->startElement(name)) stop(s);
}

void onEnd(void* data, const XML_Char* /*name*/) {
  auto* s = static_cast<Session*>(data);
  if (!s->refused && !s->handler->endElement()) stop(s);
}

void onText(void* data, const XML_Char* text, int length) {
  auto* s = static_cast<Session*>(data);
  if (!s->refused && !s->handler->text(std::string_view(text, static_cast<size_t>(length)))) {
    stop(s);
  }
}

// An entity declared in the document could expand without bound.
void onEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                         const XML_Char*, const XML_Char*, const XML_Char*) {
  stop(static_cast<Session*>(data));
}

// With an external DTD named (as property lists do), expat lets references
// to unknown entities pass; they are as broken as without one.
void onSkippedEntity(void* data, const XML_Char*, int) {
  stop(static_cast<Session*>(data));
}

}  // namespace

XmlResult readXml(std::string_view bytes, XmlHandler* handler) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return XmlResult::kNotWellFormed;
  Parser parser;
  if (!parser.get()) return XmlResult::kNotWellFormed;
  Session session{parser.get(), handler};
  XML_SetUserData(parser.get(), &session);
  XML_SetElementHandler(parser.get(), onStart, onEnd);
  XML_SetCharacterDataHandler(parser.get(), onText);
  XML_SetEntityDeclHandler(parser.get(), onEntityDeclaration);
  XML_SetSkippedEntityHandler(parser.get(), onSkippedEntity);
  const XML_Status status =
      XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
  if (session.refused) return XmlResult::kRefused;
  return status == XML_STATUS_OK ? XmlResult::kRead : XmlResult::kNotWellFormed;
}

}  // namespace ZR_NS::platform
