// The streaming XML reader: once the handler refuses, it is called no more,
// though expat itself still reports the end of a refused empty element.
#include "platform/os/xml_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZR_NS::platform {
namespace {

// Writes down every call and refuses the element named `refused`.
class RecordingHandler : public XmlHandler {
 public:
  explicit RecordingHandler(std::string refused) : refused_(std::move(refused)) {}

  bool startElement(std::string_view name) override {
    calls.push_back("start " + std::string(name));
    return name != refused_;
  }
  bool endElement() override {
    calls.push_back("end");
    return true;
  }
  bool text(std::string_view utf8) override {
    calls.push_back("text " + std::string(utf8));
    return true;
  }

  std::vector<std::string> calls;

 private:
  std::string refused_;
};

struct RefusalCase {
  const char* name;
  const char* document;
  std::vector<std::string> calls;
};

class XmlRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(XmlRefusalTest, HandlerHearsNothingAfterItRefused) {
  RecordingHandler handler("x");
  EXPECT_EQ(readXml(GetParam().document, &handler), XmlResult::kRefused);
  EXPECT_EQ(handler.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    XmlReader, XmlRefusalTest,
    testing::Values(RefusalCase{"empty_element_on_top", "<x/>", {"start x"}},
                    RefusalCase{
                        "empty_element_inside", "<a>t<x/>u</a>", {"start a", "text t", "start x"}},
                    RefusalCase{"element_with_text", "<x>t</x>", {"start x"}}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ZR_NS::platform
