// The built plug-in library's entry point, loaded as the host loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "panel/pde_plugin.h"
#include "platform/pde_host.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

platform::PDECreatePrincipalFn entryPoint() {
  // Kept loaded for the process, as the host keeps it.
  static void* library = dlopen((bundlePath() + "/Contents/Linux/libZR450ColorOptions.so").c_str(),
                                RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  return reinterpret_cast<platform::PDECreatePrincipalFn>(
      dlsym(library, platform::kPDECreatePrincipalSymbol));
}

TEST(BundleEntry, CreatesThePrincipalClassOnly) {
  platform::PDECreatePrincipalFn create = entryPoint();
  ASSERT_NE(create, nullptr) << dlerror();
  std::unique_ptr<platform::PDEPlugInPrincipal> principal(create(kPrincipalClassName));
  ASSERT_NE(principal, nullptr);
  EXPECT_FALSE(principal->PDEPanelsForType("not a panel type", nullptr).has_value());
  for (const char* other : {"", "PDEPlugInInterface", "pdeplugin", "PDEPlugIn "}) {
    EXPECT_EQ(create(other), nullptr) << other;
  }
  EXPECT_EQ(create(nullptr), nullptr);
}

}  // namespace
}  // namespace ZR_NS::test
