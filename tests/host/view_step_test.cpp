// The view step puts the panel on screen as a print dialog does.
#include <gtest/gtest.h>

#include "host/host_run.h"

namespace ZR_NS::test {
namespace {

// A view asked for and embedded without a separate willShow showed an empty
// face container (a blank picture).
TEST(PdeHostView, ViewAloneShowsTheColorOptionsFace) {
  RunResult r = runHost({"run", "view", "state"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = outputLines(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  const QJsonDocument doc = parseReport(lines[0]);
  ASSERT_TRUE(doc.isObject()) << lines[0];
  EXPECT_EQ(doc.object().value("face").toString(), "onColorView");
}

}  // namespace
}  // namespace ZR_NS::test
