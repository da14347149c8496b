// The libraries a start of pde-host maps: net-snmp, with OpenSSL under it,
// only once a printer on the network is walked, not with the bundle; libcups
// with the window part's first request, where one that cannot be loaded
// ends the dialog with its name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/case_names.h"
#include "support/snmp_agent.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

constexpr const char* kSnmpLibrary = "libnetsnmp.so";
constexpr const char* kOpenSslLibrary = "libcrypto.so";

// pde-host showing a view and taking a picture of it, then sleeping.
class ViewingHost {
 public:
  explicit ViewingHost(const std::string& deviceURI)
      : picture_(makeTempDir("start-libraries") + "/view.png") {
    const std::vector<std::string> argv{pdeHostPath(), "--device-uri", deviceURI,
                                        "run",         "view",         "screenshot " + picture_,
                                        "sleep 20000"};
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    environment.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execve(args[0], args.data(), envp.data());
      _exit(127);
    }
  }
  ~ViewingHost() {
    if (pid_ > 0) endChildProcess(pid_, std::chrono::milliseconds(2000));
  }
  ViewingHost(const ViewingHost&) = delete;
  ViewingHost& operator=(const ViewingHost&) = delete;

  // Waits for the view's picture (the step after the view); false when
  // none came.
  bool viewShown() const {
    const auto giveUp = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(20000 * timingAllowance()));
    while (std::chrono::steady_clock::now() < giveUp) {
      struct stat s {};
      if (::stat(picture_.c_str(), &s) == 0 && s.st_size > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The files the process maps now (the launcher became the window part).
  std::string maps() const { return readFile("/proc/" + std::to_string(pid_) + "/maps"); }

 private:
  std::string picture_;
  pid_t pid_ = -1;
};

struct LibraryCase {
  const char* name;
  const char* deviceURI;
  bool walked;
};

class StartLibraries : public testing::TestWithParam<LibraryCase> {};

TEST_P(StartLibraries, MapNetSnmpAndOpenSslOnlyWhenAWalkStarted) {
  SnmpAgent::port();  // a walk goes to this process's closed agent port
  ViewingHost host(GetParam().deviceURI);
  ASSERT_TRUE(host.viewShown());
  const std::string maps = host.maps();
  ASSERT_NE(maps.find("libQt6Widgets"), std::string::npos) << "not the window part's map";
  EXPECT_EQ(maps.find(kSnmpLibrary) != std::string::npos, GetParam().walked);
  EXPECT_EQ(maps.find(kOpenSslLibrary) != std::string::npos, GetParam().walked);
}

INSTANTIATE_TEST_SUITE_P(
    Printers, StartLibraries,
    testing::Values(LibraryCase{"printer_without_address", "file:/dev/null", false},
                    LibraryCase{"printer_on_the_network", "lpd://127.0.0.1/queue", true}),
    caseNameOf(&LibraryCase::name));

TEST(WindowPartLibcups, OneThatCannotBeLoadedEndsTheDialogNamingIt) {
  const std::string folder = makeTempDir("broken-libcups");
  writeFile(folder + "/libcups.so.2", "not a library");
  const RunResult r = runProgram(
      {pdeHostPath(), "dialog", "window"},
      {"QT_QPA_PLATFORM=offscreen", "LD_LIBRARY_PATH=" + folder, "CUPS_SERVER=127.0.0.1:1"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("pde-host: cannot load libcups.so.2: " + folder + "/libcups.so.2"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace ZR_NS::test
