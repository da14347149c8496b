#include "option_model/background_discovery.h"

#include <algorithm>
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

constexpr char kNotWalkedReason[] =
    "the printer is not one to ask for its profiles (no LPD or Bonjour host to walk)";
constexpr char kStillAskingReason[] = "the printer is still being asked for its profiles";
constexpr char kGivenUpReason[] =
    "the printer was given up on before it had answered; the profile list file was left as it was";

// One discovery, shared by the worker (which fills in the outcome) and the
// main thread (which reads it once the worker has handed the job back).
struct DiscoveryJob {
  DiscoveryRequest request;
  Clock::time_point askedAt = Clock::now();
  std::optional<Clock::time_point> waitEnds;  // set by the first wait for it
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
  int savesWaiting = 0;
  std::string saveProblem;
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

// The discoveries in hand have all ended or been given up.
void tellWatches() {
  Discoveries& state = discoveries();
  // A watch may end itself (or another) while it is told.
  std::map<uint64_t, std::function<void()>> watches = state.watches;
  for (const auto& [id, ended] : watches) {
    if (state.watches.count(id) && ended) ended();
  }
}

Report abandonedReport(const DiscoveryJob& job) {
  Report report;
  report.state = Report::State::Abandoned;
  report.seconds = secondsSince(job.askedAt);
  report.reason = kGivenUpReason;
  return report;
}

bool allGivenUp(const std::deque<std::shared_ptr<DiscoveryJob>>& jobs) {
  return std::all_of(jobs.begin(), jobs.end(), [](const auto& job) { return job->givenUp.load(); });
}

Report withSaves(Report report) {
  const Discoveries& state = discoveries();
  report.savesPending = state.savesWaiting > 0;
  report.saveProblem = state.saveProblem;
  return report;
}

void handedBack(const std::shared_ptr<DiscoveryJob>& job) {
  Discoveries& state = discoveries();
  for (auto it = state.inHand.begin(); it != state.inHand.end(); ++it) {
    if (*it == job) {
      state.inHand.erase(it);
      break;
    }
  }
  if (job->givenUp.load()) {
    // Reported as given up when it was; its late end changes nothing.
    if (state.latest.state != Report::State::Abandoned) state.latest = abandonedReport(*job);
  } else {
    state.latest = Report{};
    state.latest.state = Report::State::Done;
    state.latest.result = job->outcome.result;
    state.latest.variables = job->outcome.variables;
    state.latest.seconds = job->seconds;
    state.latest.walked = job->outcome.walked;
    state.latest.merged = job->outcome.merged;
    state.latest.reason = job->outcome.walked ? job->outcome.reason : kNotWalkedReason;
  }
  if (!state.inHand.empty()) return;
  tellWatches();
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
  outcome.merged = lastWalkEnd().merged;
  outcome.reason = lastWalkEnd().reason;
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
  const Discoveries& state = discoveries();
  return !state.inHand.empty() && !allGivenUp(state.inHand);
}

platform::BackgroundWorkReport discoveryReport() {
  const Discoveries& state = discoveries();
  if (state.inHand.empty() || allGivenUp(state.inHand)) return withSaves(state.latest);
  Report running;
  running.state = Report::State::Running;
  running.reason = kStillAskingReason;
  return withSaves(running);
}

platform::BackgroundWorkReport finishDiscoveries(Clock::time_point deadline) {
  Discoveries& state = discoveries();
  if (state.inHand.empty() || allGivenUp(state.inHand)) return withSaves(state.latest);
  // Each discovery has one bound: the deadline of the first wait for it.
  // Those given up already are waited for no more.
  for (const auto& job : state.inHand) {
    if (job->givenUp.load()) continue;
    if (!job->waitEnds) job->waitEnds = deadline;
    deadline = std::min(deadline, *job->waitEnds);
  }
  if (platform::SerialWorker::shared().waitIdle(deadline) || state.inHand.empty()) {
    return withSaves(state.latest);
  }
  for (const auto& job : state.inHand) job->givenUp.store(true);
  {
    // Past this lock no merge of theirs is writing, and none will start.
    const ProfileFileLock lock(kGiveUpLockWait);
  }
  state.latest = abandonedReport(*state.inHand.front());
  // What waited for their end (an OK in the profile window) goes on now:
  // their merges will not come.
  tellWatches();
  return withSaves(state.latest);
}

void noteSaveWaitsForDiscovery(bool waits) {
  int& waiting = discoveries().savesWaiting;
  waiting = std::max(0, waiting + (waits ? 1 : -1));
}

void noteSaveProblem(std::string message) {
  discoveries().saveProblem = std::move(message);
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
