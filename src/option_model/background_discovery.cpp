#include "option_model/background_discovery.h"

#include <atomic>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "option_model/discovery.h"
#include "option_model/pde_common.h"
#include "platform/os/serial_worker.h"
#include "profile_store/backup_twin.h"
#include "profile_store/list_ops.h"
#include "profile_store/mib_walk.h"
#include "profile_store/profile_file_lock.h"
#include "profile_store/snmp_library.h"

namespace ZR_NS {

namespace {

using Clock = std::chrono::steady_clock;
using Report = platform::BackgroundWorkReport;

// How long giving up waits for a merge that is already writing: a merge
// takes milliseconds, and the file must not be left half written.
constexpr std::chrono::milliseconds kGiveUpLockWait{3000};

// One discovery, shared by the worker (which fills in the outcome) and the
// main thread (which reads it once the worker has handed the job back).
struct DiscoveryJob {
  DiscoveryRequest request;
  Clock::time_point askedAt = Clock::now();
  std::atomic<bool> givenUp{false};
  DiscoveryOutcome outcome;
  double seconds = 0;
};

// Main thread only.
struct Discoveries {
  std::deque<std::shared_ptr<DiscoveryJob>> inHand;  // asked for, not yet handed back
  Report latest;
  std::map<uint64_t, std::function<void()>> watches;
  uint64_t nextWatch = 1;
};

Discoveries& discoveries() {
  static Discoveries* const state = new Discoveries();
  return *state;
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void workOn(DiscoveryJob* job) {
  const Clock::time_point start = Clock::now();
  // The walk's merge takes the profile file's lock, and under it sees
  // whether the process has given this discovery up.
  const ProfileChangesGivenUpWhen refusal(&job->givenUp);
  if (!job->givenUp.load()) job->outcome = runDiscovery(job->request);
  job->seconds = secondsSince(start);
}

// The SNMP library starts once per process, and its start sets the
// process's character locale (setlocale), which no thread may change while
// another may be reading it. So the library starts on the main thread,
// before the first walk is handed to the worker: by a walk of a root that
// names no OID, which the argument parser has started the library for and
// which ends before any session opens, its merge given up before it could
// begin.
constexpr const char* kStartingWalk[] = {"snmpwalk", "-Os", "-c",        "unused",
                                         "-v",       "1",   "127.0.0.1", "no.such.root"};

void startWalkLibraryOnThisThread() {
  static bool started = false;
  if (started) return;
  started = true;
  const std::atomic<bool> givenUp{true};
  const ProfileChangesGivenUpWhen noMerge(&givenUp);
  std::vector<std::string> words(std::begin(kStartingWalk), std::end(kStartingWalk));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  mib_walk(static_cast<int>(argv.size()), argv.data());
}

void handedBack(const std::shared_ptr<DiscoveryJob>& job) {
  Discoveries& state = discoveries();
  for (auto it = state.inHand.begin(); it != state.inHand.end(); ++it) {
    if (*it == job) {
      state.inHand.erase(it);
      break;
    }
  }
  state.latest.state = job->givenUp.load() ? Report::State::Abandoned : Report::State::Done;
  state.latest.result = job->outcome.result;
  state.latest.variables = job->outcome.variables;
  state.latest.seconds = job->seconds;
  if (!state.inHand.empty()) return;
  // A watch may end itself (or another) while it is told.
  std::map<uint64_t, std::function<void()>> watches = state.watches;
  for (const auto& [id, ended] : watches) {
    if (state.watches.count(id) && ended) ended();
  }
}

}  // namespace

DiscoveryOutcome runDiscovery(const DiscoveryRequest& request) {
  DiscoveryOutcome outcome;
  VXPListSwapProfile(kSwapBackUp);
  if (!request.deviceURI) return outcome;
  const std::optional<std::string> host = discoveryWalkHost(*request.deviceURI);
  if (!host) return outcome;
  WalkArguments arguments;
  buildWalkArguments(request.community, *host, &arguments);
  // The worker alone walks: the counter moves only by this walk meanwhile.
  const int32_t before = numprinted;
  outcome.result = mib_walk(kWalkArgumentCount, arguments.argv.data());
  outcome.variables = numprinted - before;
  outcome.walked = true;
  return outcome;
}

bool walkedProtocol(Protocol protocol) {
  return protocol == kProtocolLPD || protocol == kProtocolBonjour;
}

void startLoadingWalkLibrary() {
  platform::SerialWorker::shared().post([] { snmpLibraryLoaded(); }, [] {});
}

void startDiscovery(DiscoveryRequest request) {
  const Protocol protocol =
      PDECommon::commoniGetProtocolByUrl(request.deviceURI ? &*request.deviceURI : nullptr);
  if (walkedProtocol(protocol)) startWalkLibraryOnThisThread();
  auto job = std::make_shared<DiscoveryJob>();
  job->request = std::move(request);
  discoveries().inHand.push_back(job);
  platform::SerialWorker::shared().post([job] { workOn(job.get()); }, [job] { handedBack(job); });
}

bool discoveryInProgress() {
  return !discoveries().inHand.empty();
}

platform::BackgroundWorkReport discoveryReport() {
  const Discoveries& state = discoveries();
  if (state.inHand.empty()) return state.latest;
  Report running = state.latest;
  running.state = Report::State::Running;
  return running;
}

platform::BackgroundWorkReport finishDiscoveries(Clock::time_point deadline) {
  Discoveries& state = discoveries();
  if (state.inHand.empty()) return state.latest;
  if (platform::SerialWorker::shared().waitIdle(deadline) || state.inHand.empty()) {
    return state.latest;
  }
  for (const auto& job : state.inHand) job->givenUp.store(true);
  {
    // Past this lock no merge of theirs is writing, and none will start.
    const ProfileFileLock lock(kGiveUpLockWait);
  }
  state.latest = Report{};
  state.latest.state = Report::State::Abandoned;
  state.latest.seconds = secondsSince(state.inHand.front()->askedAt);
  return state.latest;
}

DiscoveryEndWatch::DiscoveryEndWatch(std::function<void()> ended) {
  Discoveries& state = discoveries();
  id_ = state.nextWatch++;
  state.watches.emplace(id_, std::move(ended));
}

DiscoveryEndWatch::~DiscoveryEndWatch() {
  discoveries().watches.erase(id_);
}

}  // namespace ZR_NS
