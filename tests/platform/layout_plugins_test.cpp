// A layout loads without Qt Designer's plug-ins: the process then maps no Qt
// Quick, QML or designer plug-in library, and no OpenGL library beyond those
// Qt's widgets brought with them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <fstream>
#include <set>
#include <string>

#include "fixture_bundle.h"
#include "platform/ui/bundle.h"
#include "platform/ui/widgets.h"

namespace ZR_NS::platform {
namespace {

constexpr const char* kOwnMaps = "/proc/self/maps";

// The files of every shared library the process maps now.
std::set<std::string> mappedLibraries() {
  std::set<std::string> libraries;
  std::ifstream maps(kOwnMaps);
  for (std::string line; std::getline(maps, line);) {
    const size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (path.find(".so") != std::string::npos) libraries.insert(path);
  }
  return libraries;
}

bool contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// Every start scanned Qt Designer's plug-in folder and loaded its plug-ins:
// Qt Quick, QML, Qt Network and libproxy came along (some 6 MiB, a seventh
// of a panel's start).
TEST(LayoutPlugins, LoadingALayoutMapsNoQtQuickQmlOrDesignerPlugIn) {
  ensureApplication();
  const QStringList libraryPaths = QCoreApplication::libraryPaths();
  const std::set<std::string> before = mappedLibraries();
  const auto bundle = Bundle::open(test::makeFixtureBundle());
  ASSERT_NE(bundle, nullptr);
  Object owner;
  const auto nib = bundle->loadNibNamed("Window", &owner);
  ASSERT_NE(nib, nullptr);
  ASSERT_NE(nib->objectNamed("button_Close"), nullptr) << "the layout's own widgets are made";

  const std::set<std::string> after = mappedLibraries();
  for (const std::string& library : after) {
    SCOPED_TRACE(library);
    EXPECT_FALSE(contains(library, "libQt6Quick")) << "Qt Quick is mapped";
    EXPECT_FALSE(contains(library, "libQt6Qml")) << "QML is mapped";
    EXPECT_FALSE(contains(library, "/designer/")) << "a Qt Designer plug-in is loaded";
    if (!before.count(library)) {
      EXPECT_FALSE(contains(library, "GL")) << "the load brought an OpenGL library";
    }
  }
  EXPECT_EQ(QCoreApplication::libraryPaths(), libraryPaths)
      << "the application's library paths are as they were";
}

}  // namespace
}  // namespace ZR_NS::platform
