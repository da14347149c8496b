// Bonjour printers found through a running Avahi daemon, in a network of the
// test's own: the device URIs as CUPS writes them are resolved within the
// bound and walked, the rows merged as for an LPD printer.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <string>

#include "option_model/discovery.h"
#include "support/avahi_network.h"
#include "support/discovery_fixture.h"
#include "support/scoped_setting.h"
#include "support/snmp_agent.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

class BonjourAvahiTest : public DiscoveryTest {
 protected:
  void SetUp() override {
    if (!privateNetworkRefusal().empty()) GTEST_SKIP() << privateNetworkRefusal();
    DiscoveryTest::SetUp();
  }

  // The link's addresses, the daemon, the announced service and the printer's
  // agent on the address the service resolves to.
  void startPrinter(const std::string& name, const std::string& type, bool ipv4, bool ipv6) {
    setLinkAddresses(ipv4, ipv6);
    std::string why;
    ASSERT_TRUE(responder_.start(&why)) << why;
    ASSERT_TRUE(responder_.publish(name, type, 9100, &why)) << why;
    startTable({kAgentCommunity}, ipv4 ? kPrivateIPv4Address : kPrivateIPv6Address);
  }

  // The walk host the URI resolves to, and how long the resolution took.
  std::optional<std::string> resolve(const std::string& uri, double* seconds) {
    const auto start = std::chrono::steady_clock::now();
    std::optional<std::string> host = discoveryWalkHost(uri);
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << uri << " -> " << host.value_or("(none)") << " in " << *seconds << " s\n";
    return host;
  }

  void TearDown() override {
    responder_.stop();
    agent_.stop();
    DiscoveryTest::TearDown();
  }

  AvahiResponder responder_;
};

// The resolution's bound, with room for a sanitized run.
double resolutionBound() {
  return bonjourResolveSeconds() * timingAllowance();
}

// How late a loaded machine may end a resolution past its bound (a 2-core
// run of the whole suite measured 1.48 s against the 1.0 s bound). The
// checks tell a resolution that ends from one that waits for the daemon's
// own time-out (5 s); how fast it is goes to the benchmarks.
constexpr double kLoadedMachineSeconds = 3.0;

double resolutionEnd() {
  return resolutionBound() + kLoadedMachineSeconds;
}

// A service that is never found costs the whole bound, twice in a test:
// there the bound is lowered to this.
constexpr double kUnansweredResolveSeconds = 0.3;

struct UriForm {
  const char* label;
  const char* serviceName;  // UTF-8
  const char* type;
  const char* uri;
};

void PrintTo(const UriForm& form, std::ostream* out) {
  *out << form.label;
}

class BonjourAvahiUriTest : public BonjourAvahiTest, public testing::WithParamInterface<UriForm> {};

TEST_P(BonjourAvahiUriTest, ResolvedWithinTheBoundAndWalked) {
  const UriForm& form = GetParam();
  startPrinter(form.serviceName, form.type, true, false);
  double seconds = 0;
  EXPECT_EQ(kPrivateIPv4Address, resolve(form.uri, &seconds));
  EXPECT_LT(seconds, resolutionEnd());
  discover(form.uri);
  expectBackedUp();
  expectWalked();
}

INSTANTIATE_TEST_SUITE_P(
    CupsUris, BonjourAvahiUriTest,
    testing::Values(
        UriForm{"DnssdPdlDatastream", "ZR450-9 Office", "_pdl-datastream._tcp",
                "dnssd://ZR450-9%20Office._pdl-datastream._tcp.local./"
                "?uuid=4509a320-0001-4f62-b7d8-03c4e1f9a6b2"},
        UriForm{"DnssdIpp", "ZR450-9 Office", "_ipp._tcp",
                "dnssd://ZR450-9%20Office._ipp._tcp.local./?uuid=4509a320-0001-4f62-b7d8-"
                "03c4e1f9a6b2"},
        UriForm{"MdnsPrinter", "ZR450-9 Office", "_printer._tcp",
                "mdns://ZR450-9%20Office._printer._tcp.local./"},
        UriForm{"NonAsciiName", "Büro Drucker – ZR450-9", "_pdl-datastream._tcp",
                "dnssd://B%C3%BCro%20Drucker%20%E2%80%93%20ZR450-9._pdl-datastream._tcp.local./"}),
    [](const testing::TestParamInfo<UriForm>& info) { return std::string(info.param.label); });

TEST_F(BonjourAvahiTest, UnpublishedServiceEndsWithinTheBoundWithoutAWalk) {
  startPrinter("ZR450-9 Office", "_pdl-datastream._tcp", true, false);
  const ScopedSetting<double> bound(bonjourResolveSeconds, setBonjourResolveSeconds,
                                    kUnansweredResolveSeconds);
  const std::string uri = "dnssd://ZR450-9%20Elsewhere._pdl-datastream._tcp.local./";
  double seconds = 0;
  EXPECT_EQ(std::nullopt, resolve(uri, &seconds));
  EXPECT_GT(seconds, 0.9 * kUnansweredResolveSeconds);
  EXPECT_LT(seconds, resolutionEnd());
  discover(uri);
  expectBackedUp();
  expectUntouched();
}

TEST_F(BonjourAvahiTest, ServiceWithOnlyAnIPv6AddressIsWalkedThere) {
  startPrinter("ZR450-9 Office", "_pdl-datastream._tcp", false, true);
  const std::string uri = "dnssd://ZR450-9%20Office._pdl-datastream._tcp.local./";
  double seconds = 0;
  EXPECT_EQ("udp6:[" + std::string(kPrivateIPv6Address) + "]", resolve(uri, &seconds));
  EXPECT_LT(seconds, resolutionEnd());
  discover(uri);
  expectWalked();
}

TEST_F(BonjourAvahiTest, ServiceWithBothAddressesIsWalkedAtTheIPv4One) {
  startPrinter("ZR450-9 Office", "_ipp._tcp", true, true);
  double seconds = 0;
  EXPECT_EQ(kPrivateIPv4Address, resolve("dnssd://ZR450-9%20Office._ipp._tcp.local./", &seconds));
  EXPECT_LT(seconds, resolutionEnd());
}

}  // namespace
}  // namespace ZR_NS::test
