// Arbitrary bytes as the user's lpoptions, read by libcups itself
// (cupsGetNamedDest, cupsGetDests2, against a private scheduler) and by our
// reader and writer: our default is the one libcups takes, and a save of
// options for one destination leaves libcups reading exactly those options
// over the old ones for it and everything else as it was. The input is one
// byte choosing the destination, one giving the length of a value, the
// value, then the file.
#include <cups/cups.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// LeakSanitizer runs with AddressSanitizer (gcc's -fsanitize=address, clang's).
#if defined(__SANITIZE_ADDRESS__)
#define ZR_HAS_LSAN_INTERFACE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZR_HAS_LSAN_INTERFACE 1
#endif
#endif
#ifdef ZR_HAS_LSAN_INTERFACE
#include <sanitizer/lsan_interface.h>
#endif

#include "fuzz/fuzz_support.h"
#include "host/cups/cups_printers.h"
#include "host/cups/lpoptions.h"
#include "support/cups_scheduler.h"
#include "support/test_env.h"

namespace {

using namespace ZR_NS;
using host::DestinationName;
using host::JobOptions;

constexpr const char* kQueue = "ZR450";
constexpr const char* kOtherQueue = "Other";
// The scheduler's own default, which libcups takes when no file names one.
constexpr const char* kSchedulerDefault = kOtherQueue;

// The destinations a save may go to, in other letter cases too.
const DestinationName kTargets[] = {
    {"ZR450", std::nullopt}, {"zr450", std::nullopt}, {"ZR450", "draft"}, {"ZR450", "DRAFT"},
    {"Other", std::nullopt}, {"Other", "x"},          {"ZR450", ""},
};
// The destinations compared before and after (each once).
const DestinationName kWatched[] = {
    {"ZR450", std::nullopt}, {"ZR450", "draft"}, {"ZR450", ""},
    {"Other", std::nullopt}, {"Other", "x"},
};
constexpr size_t kLongestValue = 40;

struct Seen {
  std::vector<JobOptions> named;  // per kWatched; empty when libcups has none
  std::optional<DestinationName> defaultDest;
  // cupsGetDests2: "name/instance" to options.
  std::map<std::string, JobOptions> listed;
};

JobOptions optionsOf(const cups_dest_t* dest) {
  JobOptions out;
  for (int i = 0; i < dest->num_options; ++i) {
    out.emplace_back(dest->options[i].name, dest->options[i].value);
  }
  return out;
}

std::string lower(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
  return text;
}

// libcups 2.4.2 loses an option array of its own in cupsGetNamedDest for
// the default and in cupsGetDests2 on some files (an instance line of the
// default queue); what those allocate is not counted as ours.
class LibcupsLeaksIgnored {
 public:
#ifdef ZR_HAS_LSAN_INTERFACE
  LibcupsLeaksIgnored() {
    __lsan_disable();
  }
  ~LibcupsLeaksIgnored() {
    __lsan_enable();
  }
#else
  LibcupsLeaksIgnored() {}
  ~LibcupsLeaksIgnored() {}
#endif
};

Seen libcupsReads() {
  Seen seen;
  for (const DestinationName& d : kWatched) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, d.queue.c_str(),
                                         d.instance ? d.instance->c_str() : nullptr);
    seen.named.push_back(dest ? optionsOf(dest) : JobOptions());
    if (dest) cupsFreeDests(1, dest);
  }
  cups_dest_t* defaultDest = nullptr;
  {
    const LibcupsLeaksIgnored ignored;
    defaultDest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  }
  if (cups_dest_t* dest = defaultDest) {
    seen.defaultDest = DestinationName{
        dest->name, dest->instance ? std::optional<std::string>(dest->instance) : std::nullopt};
    cupsFreeDests(1, dest);
  }
  cups_dest_t* dests = nullptr;
  int count = 0;
  {
    const LibcupsLeaksIgnored ignored;
    count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  }
  for (int i = 0; i < count; ++i) {
    const std::string key =
        lower(dests[i].name) + (dests[i].instance ? "/" + lower(dests[i].instance) : "");
    seen.listed[key] = optionsOf(&dests[i]);
  }
  cupsFreeDests(count, dests);
  return seen;
}

// The options libcups gave with the new ones over them, as cupsAddOption
// puts them.
JobOptions overlaid(const JobOptions& old, const JobOptions& added) {
  int count = 0;
  cups_option_t* options = nullptr;
  for (const auto& [name, value] : old) {
    count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
  }
  for (const auto& [name, value] : added) {
    count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
  }
  JobOptions out;
  for (int i = 0; i < count; ++i) out.emplace_back(options[i].name, options[i].value);
  cupsFreeOptions(count, options);
  return out;
}

bool sameDestination(const std::optional<DestinationName>& a,
                     const std::optional<DestinationName>& b) {
  return a.has_value() == b.has_value() && (!a || a->matches(*b));
}

std::string g_lpoptions;

void writeLpoptions(std::string_view bytes) {
  std::FILE* file = std::fopen(g_lpoptions.c_str(), "wb");
  ZR_FUZZ_REQUIRE(file);
  ZR_FUZZ_REQUIRE(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ||
                  bytes.empty());
  ZR_FUZZ_REQUIRE(std::fclose(file) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static test::CupsScheduler scheduler;
  const std::string& home = fuzz::useFuzzHome();
  std::string why;
  if (!scheduler.start(&why) || !scheduler.addQueue(kQueue, "", "file:/dev/null", &why) ||
      !scheduler.addQueue(kOtherQueue, "", "file:/dev/null", &why) ||
      !scheduler.makeDefault(kSchedulerDefault, &why)) {
    std::fprintf(stderr, "fuzz_lpoptions needs a private cupsd: %s\n", why.c_str());
    std::abort();
  }
  // The scheduler's helpers made a throwaway home of their own; ours wins.
  setenv("HOME", home.c_str(), 1);
  setenv("CUPS_SERVER", scheduler.server().c_str(), 1);
  setenv("CUPS_SERVERROOT", (home + "/serverroot").c_str(), 1);
  unsetenv("LPDEST");
  unsetenv("PRINTER");
  ZR_FUZZ_REQUIRE(::mkdir((home + "/.cups").c_str(), 0700) == 0);
  g_lpoptions = home + "/.cups/lpoptions";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const DestinationName& target = kTargets[data[0] % std::size(kTargets)];
  const size_t valueBytes = std::min<size_t>(data[1] % (kLongestValue + 1), size - 2);
  const std::string value(reinterpret_cast<const char*>(data + 2), valueBytes);
  const std::string file(reinterpret_cast<const char*>(data + 2 + valueBytes),
                         size - 2 - valueBytes);
  const JobOptions saved{
      {"VXBrightness", "Plus1"}, {"VXImageRGBSourceCustomFilename", value}, {"copies", "2"}};

  writeLpoptions(file);
  const Seen before = libcupsReads();
  // Our default is the one libcups takes: none of ours means the scheduler's.
  const host::UserDefault user = host::userDefaultDestination();
  const std::optional<DestinationName> ours =
      user.named ? user.named : DestinationName{kSchedulerDefault, user.schedulerInstance};
  const bool known =
      host::sameCupsName(ours->queue, kQueue) || host::sameCupsName(ours->queue, kOtherQueue);
  ZR_FUZZ_REQUIRE(sameDestination(before.defaultDest, known ? ours : std::nullopt));

  std::string updated;
  std::string error;
  if (!host::withDestinationOptions(file, target, saved, &updated, &error)) {
    // Refused only for what cannot be written, or a compressed file.
    const bool unwritable = value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
    ZR_FUZZ_REQUIRE(unwritable || file.starts_with("\x1f\x8b") ||
                    error.find("longer than CUPS reads") != std::string::npos);
    return 0;
  }
  // A save of the same options again changes nothing.
  std::string again;
  ZR_FUZZ_REQUIRE(host::withDestinationOptions(updated, target, saved, &again, &error));
  ZR_FUZZ_REQUIRE(again == updated);

  writeLpoptions(updated);
  const Seen after = libcupsReads();
  ZR_FUZZ_REQUIRE(sameDestination(before.defaultDest, after.defaultDest));
  for (size_t i = 0; i < std::size(kWatched); ++i) {
    if (kWatched[i].matches(target)) {
      ZR_FUZZ_REQUIRE(after.named[i] == overlaid(before.named[i], saved));
    } else {
      ZR_FUZZ_REQUIRE(after.named[i] == before.named[i]);
    }
  }
  // The whole list: every destination of another queue reads as before;
  // only the target may be new. (Its default marks are not lpstat -d's: a
  // new instance line of the scheduler's default queue takes the mark off
  // in cupsGetDests2, as a save by lpoptions -p does.)
  const std::string targetKey =
      lower(target.queue) + (target.instance ? "/" + lower(*target.instance) : "");
  for (const auto& [key, entry] : after.listed) {
    ZR_FUZZ_REQUIRE(before.listed.count(key) || key == targetKey);
  }
  for (const auto& [key, entry] : before.listed) {
    const auto found = after.listed.find(key);
    ZR_FUZZ_REQUIRE(found != after.listed.end());
    if (!key.starts_with(lower(target.queue) + "/") && key != lower(target.queue)) {
      ZR_FUZZ_REQUIRE(found->second == entry);
    }
  }
  return 0;
}
