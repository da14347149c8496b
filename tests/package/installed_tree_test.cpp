// The installed tree: `cmake --install` of this build into a temporary
// prefix, moved afterwards to another folder. Its pde-host, run from yet
// another folder, finds the installed bundle and PPD relative to its own
// executable; the installed bundle names the installed printer files; the
// build tree keeps its own bundle, PPD and printer files; --bundle still
// overrides.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "dialogs/printer_files.h"
#include "host/host_run.h"
#include "host/install_layout.h"
#include "platform/ui/bundle.h"
#include "support/case_names.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

namespace fs = std::filesystem;

// The one bundle below the tree's lib/ (its multiarch folder is the build's).
std::string bundleBelow(const fs::path& root) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root / "lib", ec);
       it != fs::recursive_directory_iterator(); ++it) {
    if (it->path().filename() == "ZR450ColorOptions.plugin") return it->path().string();
  }
  return {};
}

class InstalledTree : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    const fs::path base = makeTempDir("installed-tree");
    // Below DESTDIR, so that nothing reaches the system even when a build
    // setting names a place outside the prefix.
    const fs::path destination = base / "destination";
    const fs::path prefix = destination / "zr";
    const RunResult r = runProgram({ZR_CMAKE, "--install", ZR_BINARY_DIR, "--prefix", "/zr"},
                                   {"DESTDIR=" + destination.string()});
    if (r.status != 0) {
      failure_ = "cmake --install failed: " + r.out + r.err;
      return;
    }
    // Moved after the install: nothing may depend on the prefix it was made for.
    root_ = (base / "moved").string();
    fs::rename(prefix, root_);
    elsewhere_ = (base / "elsewhere").string();
    fs::create_directory(elsewhere_);
    home_ = (base / "home").string();
    fs::create_directory(home_);
  }
  void SetUp() override {
    if (!failure_.empty()) FAIL() << failure_;
  }
  static std::string root_, elsewhere_, home_, failure_;

 protected:
  // The installed pde-host run from the other folder.
  static RunResult runInstalled(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", elsewhere_,
                                  root_ + "/bin/pde-host"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, {"HOME=" + home_, "ZR450_HOME=" + home_, "QT_QPA_PLATFORM=offscreen"});
  }
};

std::string InstalledTree::root_, InstalledTree::elsewhere_, InstalledTree::home_,
    InstalledTree::failure_;

TEST_F(InstalledTree, PdeHostRunsTheInstalledBundleFromAnotherFolder) {
  const RunResult r = runInstalled({"run", "view", "restore", "summary"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = outputLines(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  const QJsonObject items = parseReport(lines[0]).object().value("items").toObject();
  EXPECT_EQ(items.value("Quick Color").toString(), "Standard") << r.out;
  EXPECT_EQ(items.value("Brightness").toString(), "0") << "the installed PPD's default";
}

// CUPS runs filters from its ServerBin, lib/cups below the prefix (not the
// multiarch library folder); the PPD is the one with the generated lines.
TEST_F(InstalledTree, HoldsTheFilterWhereCUPSLooksAndThePPDWithItsGeneratedConstraints) {
  const fs::path filter = fs::path(root_) / "lib/cups/filter/zr450-9-color-options";
  EXPECT_EQ(access(filter.c_str(), X_OK), 0) << filter;
  const std::string ppd = readFile(root_ + "/share/ppd/zr450-9/ZR450-9.ppd");
  EXPECT_EQ(ppd, readFile(std::string(ZR_BINARY_DIR) + "/ppd/ZR450-9.ppd"));
  EXPECT_NE(ppd.find("*cupsFilter2: \"application/vnd.cups-postscript "
                     "application/vnd.cups-postscript 0 zr450-9-color-options\""),
            std::string::npos);
  EXPECT_NE(ppd.find("*cupsUIConstraints "), std::string::npos);
}

TEST_F(InstalledTree, ABundleGivenWithTheOptionIsLoadedInstead) {
  const std::string missing = home_ + "/Other.plugin";
  const RunResult r = runInstalled({"--bundle", missing, "run", "view"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no plug-in bundle at " + missing), std::string::npos) << r.err;
}

TEST_F(InstalledTree, TheLayoutAroundTheInstalledProgramsIsTheInstalledOne) {
  // pde-host in bin/, and the window part it becomes, beside the bundle.
  const std::string windowPartFolder = fs::path(bundleBelow(root_)).parent_path().string();
  ASSERT_TRUE(fs::is_regular_file(windowPartFolder + "/pde-host-ui")) << windowPartFolder;
  for (const std::string& folder : {root_ + "/bin", windowPartFolder}) {
    const host::InstallLayout layout = host::installLayoutAround(folder);
    EXPECT_EQ(layout.bundle, bundleBelow(root_)) << folder;
    EXPECT_EQ(layout.examplePPD, root_ + "/share/ppd/zr450-9/ZR450-9.ppd") << folder;
    EXPECT_TRUE(fs::is_regular_file(layout.examplePPD));
  }
}

TEST_F(InstalledTree, TheLayoutAroundTheBuiltProgramsIsTheBuildTree) {
  for (const std::string& folder :
       {std::string(ZR_BINARY_DIR), std::string(ZR_BINARY_DIR) + "/tests"}) {
    const host::InstallLayout layout = host::installLayoutAround(folder);
    EXPECT_EQ(layout.bundle, bundlePath()) << folder;
    EXPECT_EQ(layout.examplePPD, sourcePath("examples/ZR450-9.ppd")) << folder;
  }
}

TEST_F(InstalledTree, AMissingBundleIsLookedForAtTheInstalledPlace) {
  const fs::path bin = fs::path(makeTempDir("bare-tree")) / "bin";
  fs::create_directory(bin);
  const host::InstallLayout layout = host::installLayoutAround(bin);
  EXPECT_TRUE(layout.bundle.starts_with(bin.parent_path().string() + "/lib/")) << layout.bundle;
}

struct FilesCase {
  const char* why;
  std::string (*bundle)();
  std::string (*folder)();
};

class PrinterFilesOfBundle : public InstalledTree, public testing::WithParamInterface<FilesCase> {};

TEST_P(PrinterFilesOfBundle, AreTheFolderBesideTheBundlesTree) {
  const FilesCase& c = GetParam();
  const std::unique_ptr<platform::Bundle> bundle = platform::Bundle::open(c.bundle());
  ASSERT_NE(bundle, nullptr) << c.bundle();
  EXPECT_EQ(printerFilesFolder(bundle.get()), c.folder()) << c.why;
  struct stat st {};
  EXPECT_EQ(stat(profileIconPath(bundle.get()).c_str(), &st), 0) << profileIconPath(bundle.get());
  EXPECT_TRUE(fs::is_directory(profileBrowseFolder(bundle.get())));
}

INSTANTIATE_TEST_SUITE_P(
    Bundles, PrinterFilesOfBundle,
    testing::Values(FilesCase{"the build tree's bundle uses the build tree's copy",
                              [] { return bundlePath(); },
                              [] { return std::string(ZR_BINARY_DIR) + "/share/zr450-9"; }},
                    FilesCase{"the same named with a trailing slash",
                              [] { return bundlePath() + "/"; },
                              [] { return std::string(ZR_BINARY_DIR) + "/share/zr450-9"; }},
                    FilesCase{"the installed bundle uses the installed files",
                              [] { return bundleBelow(InstalledTree::root_); },
                              [] { return InstalledTree::root_ + "/share/zr450-9"; }}),
    caseNameOf(&FilesCase::why));

}  // namespace
}  // namespace ZR_NS::test
