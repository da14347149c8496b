// The device protocol of the current printer and the profile discovery.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "option_model/discovery.h"
#include "option_model/pde_common.h"
#include "platform/os/dns_sd.h"
#include "platform/os/preferences.h"
#include "platform/os/property_list.h"
#include "platform/print_core.h"
#include "profile_store/plist_file.h"
#include "profile_store/profile_list.h"
#include "support/case_names.h"
#include "support/discovery_fixture.h"
#include "support/snmp_agent.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

using platform::Printer;
using platform::PrintSession;

// The URI text also feeds the case name, so two rows must not spell to the same name: googletest
// rejects duplicate names within a suite.
struct ProtocolCase {
  const char* uri;
  Protocol code;
};

class ProtocolTest : public testing::TestWithParam<ProtocolCase> {};

// The text goes into a std::string first, which a null pointer could not, so the null URI has a
// test of its own further down.
TEST_P(ProtocolTest, SchemeAtTheStartGivesTheCode) {
  const std::string uri = GetParam().uri;
  EXPECT_EQ(GetParam().code, PDECommon::commoniGetProtocolByUrl(&uri)) << uri;
}

INSTANTIATE_TEST_SUITE_P(
    Uris, ProtocolTest,
    testing::Values(ProtocolCase{"mdns://Office._printer._tcp.local./", kProtocolBonjour},
                    ProtocolCase{"dnssd://Office._pdl-datastream._tcp.local./", kProtocolBonjour},
                    ProtocolCase{"lpd://192.0.2.7/queue", kProtocolLPD},
                    ProtocolCase{"pap://zone/printer", kProtocolAppleTalk},
                    ProtocolCase{"usb://ZR/450-9?serial=1", kProtocolUSB},
                    ProtocolCase{"ipp://printer/ipp/print", kProtocolOther},
                    ProtocolCase{"socket://printer:9100", kProtocolOther},
                    ProtocolCase{"LPD://printer/queue", kProtocolOther},
                    ProtocolCase{"Usb://ZR/450-9", kProtocolOther},
                    ProtocolCase{"ipp://lpd://printer/queue", kProtocolOther},
                    ProtocolCase{" lpd://printer/queue", kProtocolOther},
                    ProtocolCase{"lpd:/printer/queue", kProtocolOther},
                    ProtocolCase{"", kProtocolOther}),
    [](const auto& info) { return spelledCaseName(info.param.uri); });

TEST(Protocol, NullUriIsOther) {
  EXPECT_EQ(kProtocolOther, PDECommon::commoniGetProtocolByUrl(nullptr));
}

// Takes the missing pieces away one at a time: no session, no printer, a printer without a URI.
// The last step sets a URI on the same session and gets USB, which shows that the earlier answers
// came from the missing data.
TEST(Protocol, SessionWithoutPrinterOrUriIsOther) {
  EXPECT_EQ(kProtocolOther, PDECommon::commoniGetProtocol(nullptr));
  PrintSession session;
  EXPECT_EQ(kProtocolOther, PDECommon::commoniGetProtocol(&session));
  session.setCurrentPrinter(Printer{"ZR450-9", std::nullopt});
  EXPECT_EQ(kProtocolOther, PDECommon::commoniGetProtocol(&session));
  session.setCurrentPrinter(Printer{"ZR450-9", std::string("usb://ZR/450-9")});
  EXPECT_EQ(kProtocolUSB, PDECommon::commoniGetProtocol(&session));
}

// An empty host means the text is refused and there is nothing to walk.
struct HostCase {
  const char* text;
  std::optional<std::string> host;
};

class WalkHostTest : public testing::TestWithParam<HostCase> {};

TEST_P(WalkHostTest, CutsBeforeTheFirstColon) {
  EXPECT_EQ(GetParam().host, walkHostFromText(GetParam().text)) << GetParam().text;
}

// The cut is purely textual, so "udp:printer" yields "udp". An IPv6 address is not cut at its
// colons but wrapped whole, zone included: "::1" becomes "udp6:[::1]". With ":515" nothing is left
// before the colon, which counts as no host.
INSTANTIATE_TEST_SUITE_P(
    Texts, WalkHostTest,
    testing::Values(HostCase{"printer:515", "printer"}, HostCase{"192.0.2.7", "192.0.2.7"},
                    HostCase{"udp:printer", "udp"}, HostCase{"::1", "udp6:[::1]"},
                    HostCase{"2001:db8::7", "udp6:[2001:db8::7]"},
                    HostCase{"fe80::1%veth0", "udp6:[fe80::1%veth0]"},
                    HostCase{":515", std::nullopt}, HostCase{"", std::nullopt},
                    // A host read as an option could reconfigure the walk.
                    HostCase{"-Lf/tmp/x", std::nullopt}, HostCase{"-Cc", std::nullopt}),
    [](const auto& info) { return spelledCaseName(info.param.text); });

// An overlong text is shortened, not refused: of 300 characters the first 255 remain.
TEST(WalkHost, LongTextIsCutTo255) {
  EXPECT_EQ(std::string(255, 'h'), walkHostFromText(std::string(300, 'h')));
}

struct UriHostCase {
  const char* uri;
  std::optional<std::string> host;
};

class DiscoveryHostTest : public testing::TestWithParam<UriHostCase> {};

// The expected value is the finished walk target, after the user part, port, path and brackets of
// the URI have been dealt with.
TEST_P(DiscoveryHostTest, FromTheDeviceUri) {
  EXPECT_EQ(GetParam().host, discoveryWalkHost(GetParam().uri)) << GetParam().uri;
}

// In a URI the zone's percent sign is itself escaped, so "%25eth0" comes out as "%eth0". Brackets
// must close and must hold an IPv6 address; "[printer]" is refused. USB and IPP URIs give no host
// even when they name one. The two Bonjour rows carry host names that the split table below
// refuses as well, for want of a full name, type and domain.
INSTANTIATE_TEST_SUITE_P(
    Uris, DiscoveryHostTest,
    testing::Values(
        UriHostCase{"lpd://printer:515/queue", "printer"},
        UriHostCase{"lpd://printer.example/queue", "printer.example"},
        UriHostCase{"lpd://192.0.2.7", "192.0.2.7"},
        // The user part names no host: the host follows it.
        UriHostCase{"lpd://ops@printer:515/q", "printer"},
        UriHostCase{"lpd://user@127.0.0.1/q", "127.0.0.1"},
        // The host libcups prints to, which a "?" before the "@" does not move.
        UriHostCase{"lpd://127.0.0.2?@127.0.0.1/q", "127.0.0.1"},
        UriHostCase{"lpd://127.0.0.2#@127.0.0.1/q", "127.0.0.1"},
        UriHostCase{"lpd://[::1]:515/q", "udp6:[::1]"},
        UriHostCase{"lpd://[2001:db8::7]/q", "udp6:[2001:db8::7]"},
        UriHostCase{"lpd://[fe80::1%25eth0]/q", "udp6:[fe80::1%eth0]"},
        UriHostCase{"lpd://[::1/q", std::nullopt}, UriHostCase{"lpd://[printer]/q", std::nullopt},
        UriHostCase{"lpd:///queue", std::nullopt}, UriHostCase{"lpd://-Ci/queue", std::nullopt},
        UriHostCase{"lpd://prin ter/queue", std::nullopt},
        UriHostCase{"usb://ZR/450-9", std::nullopt}, UriHostCase{"ipp://printer/ipp", std::nullopt},
        UriHostCase{"mdns://printer.local/", std::nullopt},
        UriHostCase{"dnssd://Office._printer._tcp/", std::nullopt}),
    [](const auto& info) { return spelledCaseName(info.param.uri); });

// The three parts are set together or left empty together. The test checks just the name before it
// reads all three, so a row with a name but no type or domain would read an empty optional.
struct BonjourCase {
  const char* hostName;
  std::optional<std::string> name, type, domain;
};

class BonjourSplitTest : public testing::TestWithParam<BonjourCase> {};

TEST_P(BonjourSplitTest, Splits) {
  const std::optional<BonjourService> s = splitBonjourHostName(GetParam().hostName);
  ASSERT_EQ(GetParam().name.has_value(), s.has_value()) << GetParam().hostName;
  // The assertion above has shown both sides to agree, so here the row expects a refusal too and
  // has no parts to compare.
  if (!s) return;
  EXPECT_EQ(*GetParam().name, s->name);
  EXPECT_EQ(*GetParam().type, s->type);
  EXPECT_EQ(*GetParam().domain, s->domain);
}

// Escapes are decoded to UTF-8 bytes, and the final dot of the domain is dropped. One bad escape
// refuses the whole host name: "%2." lacks its second hex digit, and "%FF" decodes to a byte that
// UTF-8 does not allow. A host name without a domain after the type is refused too.
INSTANTIATE_TEST_SUITE_P(
    HostNames, BonjourSplitTest,
    testing::Values(
        BonjourCase{"Office%20Printer._printer._tcp.local.", "Office Printer", "_printer._tcp",
                    "local"},
        BonjourCase{"ZR._pdl-datastream._tcp.example", "ZR", "_pdl-datastream._tcp", "example"},
        BonjourCase{"Caf%C3%A9._ipp._tcp.local", "Caf\xC3\xA9", "_ipp._tcp", "local"},
        BonjourCase{"Office._printer._tcp", std::nullopt, std::nullopt, std::nullopt},
        BonjourCase{"printer.local", std::nullopt, std::nullopt, std::nullopt},
        BonjourCase{"Bad%2._printer._tcp.local", std::nullopt, std::nullopt, std::nullopt},
        BonjourCase{"Bad%FF._printer._tcp.local", std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& info) { return caseName(info.param.hostName); });

// The bytes are copied from the front with no length check, so a caller must not pass more than
// the array holds: 4 for IPv4, 16 for IPv6.
platform::ServiceAddress address(platform::ServiceAddress::Family family,
                                 std::initializer_list<uint8_t> bytes) {
  platform::ServiceAddress a;
  a.family = family;
  std::copy(bytes.begin(), bytes.end(), a.bytes.begin());
  return a;
}

// IPv4 wins wherever it stands in the list, even behind an IPv6 address. Among several IPv4
// addresses the first is taken, and an empty list gives no host.
TEST(ResolvedHost, FirstIPv4AddressElseFirstIPv6) {
  using F = platform::ServiceAddress::Family;
  EXPECT_EQ("192.0.2.250", hostFromAddresses({address(F::kIPv4, {192, 0, 2, 250}),
                                              address(F::kIPv4, {10, 0, 0, 1})}));
  EXPECT_EQ(std::nullopt, hostFromAddresses({}));
  const auto v6 = address(F::kIPv6, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ("192.0.2.1", hostFromAddresses({v6, address(F::kIPv4, {192, 0, 2, 1})}));
  EXPECT_EQ("2001:db8::1", hostFromAddresses({v6}));
}

// A link-local address is unique just within one link, so the interface name has to travel with
// it. Without an index the text has no zone.
TEST(ResolvedHost, LinkLocalIPv6CarriesItsInterface) {
  auto linkLocal = address(platform::ServiceAddress::Family::kIPv6,
                           {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ("fe80::1", platform::serviceAddressText(linkLocal));
  linkLocal.interfaceIndex = 1;  // the loopback interface
  EXPECT_EQ("fe80::1%lo", platform::serviceAddressText(linkLocal));
}

// The order matters: options and their values come first, then the host, then the OID where the
// walk begins.
TEST(WalkArgumentsTest, EightStringsAsTheWalkToolTakesThem) {
  WalkArguments args;
  buildWalkArguments("tulgey", "192.0.2.7", &args);
  const std::vector<std::string> expected = {
      "snmpwalk", "-Os", "-c",        "tulgey",
      "-v",       "1",   "192.0.2.7", "1.3.6.1.4.1.99999.1.1.1.1.6.13.1.1"};
  // Stops the test on a wrong size before the loop reads argv by index.
  ASSERT_EQ(size_t(kWalkArgumentCount), args.argv.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_STREQ(expected[i].c_str(), args.argv[i]);
}

class CommunityTest : public HomeTest {};

TEST_F(CommunityTest, DefaultWithoutAPreference) {
  EXPECT_EQ("tulgey", platform::snmpReadCommunity());
}

TEST_F(CommunityTest, PreferenceFileNamesIt) {
  EXPECT_EQ(home_ + "/Library/Preferences/" ZR_VENDOR_PREFIX ".ZR450-9.plist",
            platform::panelPreferencesPath());
  writePreferences(platform::Value::string("jabberwock"));
  EXPECT_EQ("jabberwock", platform::snmpReadCommunity());
}

// An unusable preference counts as none. Unlike an overlong host, a community of 300 characters is
// not cut but dropped whole, since a shortened one would be a different community.
TEST_F(CommunityTest, EmptyOrWrongTypeFallsBackToTheDefault) {
  writePreferences(platform::Value::string(""));
  EXPECT_EQ("tulgey", platform::snmpReadCommunity());
  writePreferences(platform::Value::integer(7));
  EXPECT_EQ("tulgey", platform::snmpReadCommunity());
  writePreferences(platform::Value::string(std::string(300, 'c')));
  EXPECT_EQ("tulgey", platform::snmpReadCommunity());
}

// Points the system bus at a socket path that does not exist, so connecting fails at once instead
// of using up the 1.0 s allowed for an answer.
TEST(Bonjour, WithoutTheDaemonResolutionFailsAtOnce) {
  const char* saved = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  // The value is copied because setenv may invalidate the pointer getenv returned. Afterwards that
  // pointer serves just to tell whether the variable was set.
  const std::string previous = saved ? saved : "";
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/zr450-no-bus", 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(
      platform::resolveServiceAddresses("Office Printer", "_printer._tcp", "local", 1.0).empty());
  // This URI splits into name, type and domain, so the missing host comes from the failed
  // resolution and not from the parsing.
  EXPECT_EQ(std::nullopt, discoveryWalkHost("dnssd://Office%20Printer._printer._tcp.local./"));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The bound covers both lookups together. With an allowance of 1 it is 0.5 s, so a single lookup
  // that waited out its 1.0 s would break it.
  EXPECT_LT(seconds, 0.5 * timingAllowance());
  // The environment belongs to the whole process, so later tests would see the false address. A
  // variable that was unset is removed again, not left empty.
  if (saved) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", previous.c_str(), 1);
  } else {
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }
}

// The table must be served before discover() runs, because the walk takes place within that call.
TEST_F(DiscoveryTest, LpdPrinterIsWalkedAndMergedAfterTheBackup) {
  startTable();
  discover("lpd://127.0.0.1/queue");
  expectBackedUp();
  expectWalked();
}

// Port 515 belongs to the print queue. Left in the host, it would send the walk there instead of
// to the agent.
TEST_F(DiscoveryTest, PortOfTheNetLocationIsCutAway) {
  startTable();
  discover("lpd://127.0.0.1:515/queue");
  expectWalked();
}

TEST_F(DiscoveryTest, UserPartOfTheNetLocationIsDropped) {
  startTable();
  discover("lpd://user@127.0.0.1/queue");
  expectWalked();
}

// The agent listens on ::1 here, so the walk succeeds just when the bracketed host is turned into
// a udp6 target.
TEST_F(DiscoveryTest, IPv6PrinterIsWalked) {
  startTable({kAgentCommunity}, "::1");
  discover("lpd://[::1]:515/queue");
  expectWalked();
}

// The agent is started with "jabberwock" in place of its usual community, so a walk sent with the
// default would get no rows.
TEST_F(DiscoveryTest, ConfiguredCommunityIsTheOneSent) {
  startTable({"jabberwock"});
  writePreferences(platform::Value::string("jabberwock"));
  discover("lpd://127.0.0.1/queue");
  expectWalked();
}

// The agent runs although no walk is expected: a walk made by mistake would then find rows and
// change the profile file.
TEST_F(DiscoveryTest, UsbPrinterIsBackedUpButNotWalked) {
  startTable();
  discover("usb://ZR/450-9");
  expectBackedUp();
  expectUntouched();
}

TEST_F(DiscoveryTest, NoDeviceUriStillBacksUp) {
  discover(std::nullopt);
  expectBackedUp();
  expectUntouched();
  ::unlink(profileTwinPath().c_str());
  // The backup from the first discovery was deleted just above, so the one found afterwards must
  // come from this call. A null session still backs up and returns 0.
  EXPECT_EQ(0, PDECommon::commonGetProfilesFromMIB(nullptr));
  expectBackedUp();
}

// With the agent stopped the walk runs into its time-outs, and the merge that follows keeps the
// entry but marks it as unconfirmed.
TEST_F(DiscoveryTest, SilentPrinterKeepsTheMenuEntriesUnconfirmed) {
  agent_.stop();
  const double seconds = discover("lpd://127.0.0.1/queue");
  // The lower bound shows that the walk really waited for an answer. It is not scaled by the
  // allowance, since a slow machine can just add time.
  EXPECT_GT(seconds, 0.9);
  EXPECT_LT(seconds, 2.5 * timingAllowance());
  auto lists = readLists();
  // Must stop the test on failure, because the next line reads the first entry.
  ASSERT_EQ(1, lists->rgb.iNum);
  EXPECT_EQ(kStateUnconfirmedShown, lists->rgb.litem[0].iInMenu);
}

}  // namespace
}  // namespace ZR_NS::test
