#include "host/cups/cups_printers.h"

#include "host/cups/lpoptions_line.h"
#include "host/seconds_text.h"
#include "platform/os/file_change.h"
#include "platform/os/files.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string_view>

namespace ZR_NS::host {

namespace {

constexpr const char* kDeviceURIAttribute = "device-uri";
constexpr const char* kPrinterURIAttribute = "printer-uri";
constexpr const char* kRequestedAttributes = "requested-attributes";
constexpr const char* kNameAttribute = "printer-name";
constexpr const char* kInfoAttribute = "printer-info";
constexpr const char* kLocationAttribute = "printer-location";
constexpr const char* kMakeModelAttribute = "printer-make-and-model";
constexpr const char* kStateAttribute = "printer-state";
constexpr const char* kAcceptingAttribute = "printer-is-accepting-jobs";
constexpr const char* kTypeAttribute = "printer-type";
constexpr const char* kConfigChangeAttribute = "printer-config-change-time";
constexpr const char* kMediaSupported = "media-supported";
constexpr const char* kMediaDefault = "media-default";
constexpr const char* kSidesSupported = "sides-supported";
constexpr const char* kSidesDefault = "sides-default";
// What a destination is made of: the attributes asked for with the list
// and with a single queue; the last six are what the printer tells of
// itself (printer_status.h).
constexpr const char* kDestinationAttributes[] = {
    kNameAttribute,         kInfoAttribute,         kLocationAttribute,
    kMakeModelAttribute,    kStateAttribute,        kAcceptingAttribute,
    kDeviceURIAttribute,    kTypeAttribute,         kConfigChangeAttribute,
    kStateMessageAttribute, kStateReasonsAttribute, kMarkerNamesAttribute,
    kMarkerLevelsAttribute, kMarkerColorsAttribute, kMarkerLowLevelsAttribute,
};
// The scheduler's default is asked for its name only.
constexpr const char* kDefaultAttributes[] = {kNameAttribute};
// Where the client library finds a user's default queue before it asks the
// scheduler: LPDEST, PRINTER, then the lpoptions files.
constexpr const char* kOldDefaultName = "lp";
constexpr const char* kServerRootVariable = "CUPS_SERVERROOT";
constexpr const char* kServerRoot = "/etc/cups";
constexpr const char* kOptionsFile = "/lpoptions";
constexpr const char* kUserOptionsFolder = "/.cups";
constexpr size_t kPasswordBufferBytes = 16384;
// The silence a connection waits through before it asks whether to go on:
// short, so that a cancelled worker lets go soon.
constexpr int kSilenceSliceMs = 250;
// libcups's own first wait for an answer (a second) and the slice after it.
constexpr int kLongestFirstWaitMs = 1000 + kSilenceSliceMs;
constexpr double kLongestTimeoutSeconds = 3600;

struct StateRow {
  ipp_pstate_t ipp;
  QueueState state;
  const char* name;
};

constexpr StateRow kStateTable[] = {
    {IPP_PSTATE_IDLE, QueueState::Idle, "idle"},
    {IPP_PSTATE_PROCESSING, QueueState::Processing, "processing"},
    {IPP_PSTATE_STOPPED, QueueState::Stopped, "stopped"},
};

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

struct OptionList {
  int count = 0;
  cups_option_t* options = nullptr;
  ~OptionList() { cupsFreeOptions(count, options); }
};

std::string printerURI(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  const std::string resource = "/printers/" + queue;
  httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                  resource.c_str());
  return uri;
}

// Sends the request on the connection; the answer when it succeeded, null
// otherwise (or when the connection is not open).
IppMessage ask(SchedulerConnection& scheduler, IppMessage request) {
  const SchedulerRequest asking(scheduler);
  http_t* http = asking.http();
  if (!http || !request) return nullptr;
  // cupsDoRequest frees the request.
  IppMessage response(cupsDoRequest(http, request.release(), "/"));
  if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    return nullptr;
  }
  return response;
}

void requestAttributes(ipp_t* request, const char* const* names, size_t count) {
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, kRequestedAttributes, int(count),
                nullptr, names);
}

// The scheduler's printer attributes of those names; null when it cannot be
// asked or does not know the queue.
IppMessage printerAttributes(SchedulerConnection& scheduler, const std::string& queue,
                             const char* const* names, size_t count) {
  IppMessage request(ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES));
  if (!request) return nullptr;
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, kPrinterURIAttribute, nullptr,
               printerURI(queue).c_str());
  requestAttributes(request.get(), names, count);
  return ask(scheduler, std::move(request));
}

std::string firstString(ipp_attribute_t* attr) {
  const char* value = attr ? ippGetString(attr, 0, nullptr) : nullptr;
  return value ? value : "";
}

std::string firstString(ipp_t* response, const char* name) {
  return firstString(ippFindAttribute(response, name, IPP_TAG_ZERO));
}

std::vector<std::string> allStrings(ipp_t* response, const char* name) {
  std::vector<std::string> out;
  ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
  for (int i = 0, n = attr ? ippGetCount(attr) : 0; i < n; ++i) {
    if (const char* value = ippGetString(attr, i, nullptr)) out.emplace_back(value);
  }
  return out;
}

QueueState stateOf(int code) {
  for (const auto& row : kStateTable) {
    if (row.ipp == code) return row.state;
  }
  return QueueState::Idle;
}

// One destination from the attributes of one printer group, which begins
// at *attr; *attr moves to the separator after it. *serverDefault tells
// whether the scheduler marks it as its default.
std::optional<Destination> readDestination(ipp_t* response, ipp_attribute_t** attr,
                                           bool* serverDefault) {
  Destination d;
  PrinterStatusReader status;
  bool named = false;
  *serverDefault = false;
  for (; *attr && ippGetGroupTag(*attr) == IPP_TAG_PRINTER; *attr = ippNextAttribute(response)) {
    const char* name = ippGetName(*attr);
    if (!name) continue;
    const std::string_view n = name;
    if (n == kNameAttribute) {
      d.name = firstString(*attr);
      named = !d.name.empty();
    } else if (n == kInfoAttribute) {
      d.info = firstString(*attr);
    } else if (n == kLocationAttribute) {
      d.location = firstString(*attr);
    } else if (n == kMakeModelAttribute) {
      d.makeModel = firstString(*attr);
    } else if (n == kStateAttribute) {
      d.state = stateOf(ippGetInteger(*attr, 0));
    } else if (n == kAcceptingAttribute) {
      d.accepting = ippGetBoolean(*attr, 0) != 0;
    } else if (n == kDeviceURIAttribute) {
      if (std::string uri = firstString(*attr); !uri.empty()) d.deviceURI = uri;
    } else if (n == kConfigChangeAttribute) {
      if (ippGetValueTag(*attr) == IPP_TAG_INTEGER) d.configChanged = ippGetInteger(*attr, 0);
    } else if (n == kTypeAttribute) {
      *serverDefault = (ippGetInteger(*attr, 0) & CUPS_PRINTER_DEFAULT) != 0;
    } else {
      status.take(*attr);
    }
  }
  if (!named) return std::nullopt;
  d.status = status.result();
  return d;
}

// Every printer group of the answer.
std::vector<Destination> readDestinations(ipp_t* response, std::string* serverDefault) {
  std::vector<Destination> out;
  ipp_attribute_t* attr = ippFirstAttribute(response);
  while (attr) {
    while (attr && ippGetGroupTag(attr) != IPP_TAG_PRINTER) attr = ippNextAttribute(response);
    if (!attr) break;
    bool isServerDefault = false;
    if (auto d = readDestination(response, &attr, &isServerDefault)) {
      if (isServerDefault && serverDefault) *serverDefault = d->name;
      out.push_back(std::move(*d));
    }
  }
  return out;
}

// The default a file names as libcups finds it (cupsFileGetConf, then the
// first Default line's name); nothing without one. A file that is no
// regular file is not read (libcups would wait on a FIFO), with a warning.
std::optional<DestinationName> lpoptionsDefault(const std::string& path) {
  std::string why;
  if (!platform::holdsNoSpecialFile(path, &why)) {
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true)) {
      std::fprintf(stderr, "pde-host: %s; its default is not read\n", why.c_str());
    }
    return std::nullopt;
  }
  // What cannot be opened libcups takes as no file, at once.
  platform::FileDescriptor fd = platform::openForReading(path);
  if (!fd.valid()) return std::nullopt;
  // cupsFileClose closes the descriptor.
  const std::unique_ptr<cups_file_t, int (*)(cups_file_t*)> file(cupsFileOpenFd(fd.get(), "r"),
                                                                 cupsFileClose);
  if (!file) return std::nullopt;
  fd.release();
  std::string line(kLpoptionsLineBytes + 1, '\0');
  char* value = nullptr;
  int number = 0;
  while (cupsFileGetConf(file.get(), line.data(), line.size(), &value, &number)) {
    if (!value || !sameCupsName(line.c_str(), kLpoptionsDefaultKeyword)) continue;
    return defaultLineName(ConfLine{line.c_str(), std::string(value), std::nullopt});
  }
  return std::nullopt;
}

UserDefault userDefault() {
  UserDefault found;
  if (const char* lpdest = std::getenv("LPDEST")) {
    found.named = defaultVariableName(lpdest);
    return found;
  }
  if (const char* printer = std::getenv("PRINTER");
      printer && std::strcmp(printer, kOldDefaultName) != 0) {
    found.named = defaultVariableName(printer);
    return found;
  }
  for (const std::string& path : {userLpoptionsPath(), serverRootLpoptionsPath()}) {
    if (path.empty()) continue;
    std::optional<DestinationName> name = lpoptionsDefault(path);
    if (!name) continue;
    // An empty name sends libcups on to the next file, keeping the instance.
    if (name->queue.empty()) {
      found.schedulerInstance = name->instance;
      continue;
    }
    found.named = std::move(name);
    return found;
  }
  return found;
}

// The scheduler's own default, asked for its name only (the client
// library's cupsGetDefault2 asks for every attribute of the queue and then
// may read them a field at a time: a thousand reads for one name).
std::string schedulerDefaultName(SchedulerConnection& scheduler) {
  IppMessage request(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT));
  if (!request) return "";
  requestAttributes(request.get(), kDefaultAttributes, std::size(kDefaultAttributes));
  IppMessage response = ask(scheduler, std::move(request));
  ipp_attribute_t* name =
      response ? ippFindAttribute(response.get(), kNameAttribute, IPP_TAG_NAME) : nullptr;
  const char* text = name ? ippGetString(name, 0, nullptr) : nullptr;
  return text ? text : "";
}

// The default destination's name as the client library resolves it for
// cupsGetNamedDest (the user's, else the scheduler's); nothing when there
// is none.
std::optional<DestinationName> defaultName(SchedulerConnection& scheduler) {
  UserDefault user = userDefault();
  if (user.named) return user.named;
  std::string queue = schedulerDefaultName(scheduler);
  if (queue.empty()) return std::nullopt;
  return DestinationName{std::move(queue), std::move(user.schedulerInstance)};
}

}  // namespace

const char* queueStateName(QueueState state) {
  for (const auto& row : kStateTable) {
    if (row.state == state) return row.name;
  }
  return "idle";
}

UserDefault userDefaultDestination() {
  return userDefault();
}

std::string serverRootLpoptionsPath() {
  // libcups takes the variable as it is, even empty.
  const char* root = std::getenv(kServerRootVariable);
  return std::string(root ? root : kServerRoot) + kOptionsFile;
}

std::string SchedulerAddress::text() const {
  if (host.starts_with("/")) return host;
  return host + ":" + std::to_string(port);
}

std::string userLpoptionsPath() {
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable && *variable) {
    home = variable;
  } else {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(kPasswordBufferBytes);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
      home = found->pw_dir;
    }
  }
  return home.empty() ? std::string() : home + kUserOptionsFolder + kOptionsFile;
}

SchedulerAddress currentSchedulerAddress() {
  return SchedulerAddress{cupsServer(), ippPort(), int(cupsEncryption())};
}

SchedulerTimeouts schedulerTimeouts() {
  const char* text = std::getenv(kSchedulerTimeoutVariable);
  const std::optional<double> seconds =
      text ? secondsFromText(text, kLongestTimeoutSeconds) : std::nullopt;
  if (!seconds || *seconds <= 0) return {};
  const int ms = std::max(1, int(*seconds * 1000));
  return {ms, ms};
}

SchedulerConnection::SchedulerConnection(SchedulerAddress address,
                                         const std::atomic<bool>* cancelled)
    : address_(std::move(address)), cancelled_(cancelled), timeouts_(schedulerTimeouts()) {
  http_ = httpConnect2(address_.host.c_str(), address_.port, nullptr, AF_UNSPEC,
                       http_encryption_t(address_.encryption), 1, timeouts_.connectMs, nullptr);
  if (!http_) return;
  state_ = State::Open;
  httpSetTimeout(http_, kSilenceSliceMs / 1000.0, &SchedulerConnection::onSilence, this);
}

SchedulerConnection::~SchedulerConnection() {
  close();
}

void SchedulerConnection::close() {
  if (http_) httpClose(http_);
  http_ = nullptr;
}

http_t* SchedulerConnection::beginRequest() {
  if (state_ != State::Open) return nullptr;
  if (cancelled_ && cancelled_->load()) {
    state_ = State::NoAnswer;
    close();
    return nullptr;
  }
  if (expired_.load()) {
    state_ = State::NoAnswer;
    close();
    return nullptr;
  }
  silentMs_ = 0;
  lastLook_ = std::chrono::steady_clock::now();
  return http_;
}

SchedulerRequest::SchedulerRequest(SchedulerConnection& scheduler, long long sentBytes)
    : http_(scheduler.beginRequest()) {
  if (!http_) return;
  const long long extraMs = sentBytes / (1024 * 1024) * kSchedulerMsPerSentMegabyte;
  deadline_ = std::make_unique<platform::SocketDeadline>(
      httpGetFd(http_),
      std::chrono::steady_clock::now() +
          std::chrono::milliseconds(scheduler.timeouts().wholeMs() + extraMs),
      &scheduler.expired_);
}

SchedulerRequest::~SchedulerRequest() = default;

int SchedulerConnection::onSilence(http_t*, void* self) {
  auto* connection = static_cast<SchedulerConnection*>(self);
  // The time since the last look, not the slice: libcups waits longer than
  // the slice (a second) before its first call. Never more than that wait,
  // so that the time a request spent sending is not taken for silence.
  const auto now = std::chrono::steady_clock::now();
  const auto since =
      std::chrono::duration_cast<std::chrono::milliseconds>(now - connection->lastLook_).count();
  connection->lastLook_ = now;
  connection->silentMs_ += int(std::clamp<long long>(since, kSilenceSliceMs, kLongestFirstWaitMs));
  const bool cancelled = connection->cancelled_ && connection->cancelled_->load();
  if (!cancelled && connection->silentMs_ < connection->timeouts_.answerMs) return 1;
  // The library closes nothing itself; the connection is done with.
  connection->state_ = State::NoAnswer;
  return 0;
}

SchedulerConnection& threadScheduler() {
  using Clock = std::chrono::steady_clock;
  // Below the scheduler's keep-alive (10 seconds by default), after which it
  // closes an idle connection.
  constexpr auto kLongestIdle = std::chrono::seconds(5);
  thread_local std::unique_ptr<SchedulerConnection> kept;
  thread_local Clock::time_point lastUse;
  const SchedulerAddress wanted = currentSchedulerAddress();
  const auto now = Clock::now();
  if (!kept || !kept->isOpen() || now - lastUse > kLongestIdle ||
      kept->address().text() != wanted.text() || kept->address().encryption != wanted.encryption) {
    kept.reset();
    kept = std::make_unique<SchedulerConnection>(wanted);
  }
  lastUse = now;
  return *kept;
}

bool listDestinations(SchedulerConnection& scheduler, std::vector<Destination>* dests) {
  dests->clear();
  IppMessage request(ippNewRequest(IPP_OP_CUPS_GET_PRINTERS));
  if (!request) return false;
  requestAttributes(request.get(), kDestinationAttributes, std::size(kDestinationAttributes));
  IppMessage response = ask(scheduler, std::move(request));
  if (!response) {
    // A scheduler without queues answers "not found".
    return scheduler.isOpen() && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
  }
  std::string serverDefault;
  *dests = readDestinations(response.get(), &serverDefault);
  // A user's default stands even when it names no queue here: then there
  // is none, as lpstat -d says.
  UserDefault user = userDefault();
  std::optional<DestinationName> wanted = user.named;
  if (!wanted && !serverDefault.empty()) {
    wanted = DestinationName{serverDefault, std::move(user.schedulerInstance)};
  }
  // The default leads, the others by name as the client library sorts them.
  std::sort(dests->begin(), dests->end(), [](const Destination& a, const Destination& b) {
    return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  const auto it = std::find_if(dests->begin(), dests->end(), [&](const Destination& d) {
    return wanted && sameCupsName(d.name, wanted->queue);
  });
  if (it == dests->end()) return true;
  if (wanted->instance) {
    // An instance is the default: it leads, beside its queue.
    Destination instance = *it;
    instance.instance = wanted->instance;
    instance.isDefault = true;
    dests->insert(dests->begin(), std::move(instance));
  } else {
    it->isDefault = true;
    std::rotate(dests->begin(), it, it + 1);
  }
  return true;
}

namespace {

// The destination named; its default mark from the default's name when
// given, else asked for.
std::optional<Destination> namedWithDefault(SchedulerConnection& scheduler,
                                            const DestinationName& name,
                                            const std::optional<DestinationName>* defaultName) {
  IppMessage response = printerAttributes(scheduler, name.queue, kDestinationAttributes,
                                          std::size(kDestinationAttributes));
  if (!response) return std::nullopt;
  ipp_attribute_t* attr = ippFirstAttribute(response.get());
  while (attr && ippGetGroupTag(attr) != IPP_TAG_PRINTER) attr = ippNextAttribute(response.get());
  bool serverDefault = false;
  std::optional<Destination> d = readDestination(response.get(), &attr, &serverDefault);
  if (!d) return std::nullopt;
  d->instance = name.instance;
  if (defaultName) {
    d->isDefault = *defaultName && (*defaultName)->matches(d->destination());
  } else if (const UserDefault user = userDefault(); user.named) {
    d->isDefault = user.named->matches(d->destination());
  } else {
    d->isDefault = serverDefault && d->destination().matches({d->name, user.schedulerInstance});
  }
  return d;
}

}  // namespace

std::string Destination::text() const {
  return destination().text();
}

std::optional<Destination> destinationNamed(SchedulerConnection& scheduler,
                                            const std::string& name) {
  return namedWithDefault(scheduler, DestinationName::fromText(name), nullptr);
}

std::optional<Destination> defaultDestination(SchedulerConnection& scheduler) {
  const std::optional<DestinationName> name = defaultName(scheduler);
  if (!name || name->queue.empty()) return std::nullopt;
  return namedWithDefault(scheduler, *name, &name);
}

std::vector<Destination> cupsDestinations() {
  SchedulerConnection& scheduler = threadScheduler();
  std::vector<Destination> dests;
  listDestinations(scheduler, &dests);
  return dests;
}

QueueCapabilities queueCapabilities(const std::string& queue) {
  return queueCapabilities(threadScheduler(), queue);
}

QueueCapabilities queueCapabilities(SchedulerConnection& scheduler, const std::string& queue) {
  constexpr const char* kNames[] = {kMediaSupported, kMediaDefault, kSidesSupported, kSidesDefault};
  QueueCapabilities c;
  IppMessage response = printerAttributes(scheduler, queue, kNames, std::size(kNames));
  if (!response) return c;
  c.media = allStrings(response.get(), kMediaSupported);
  c.mediaDefault = firstString(response.get(), kMediaDefault);
  c.sides = allStrings(response.get(), kSidesSupported);
  c.sidesDefault = firstString(response.get(), kSidesDefault);
  return c;
}

std::optional<Destination> cupsDestinationNamed(const std::string& name, std::string* whyNot) {
  SchedulerConnection& scheduler = threadScheduler();
  std::optional<Destination> d = destinationNamed(scheduler, name);
  if (!d && whyNot) {
    *whyNot = scheduler.isOpen() ? "there is no CUPS queue named " + name
                                 : "no print scheduler at " + scheduler.address().text() +
                                       ", so the CUPS queue " + name + " cannot be opened";
  }
  return d;
}

FetchedPPD::~FetchedPPD() {
  if (!path_.empty()) unlink(path_.c_str());
}

FetchedPPD& FetchedPPD::operator=(FetchedPPD&& other) noexcept {
  if (this != &other) {
    if (!path_.empty()) unlink(path_.c_str());
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

HttpAnswer getQueuePPD(SchedulerConnection& scheduler, const std::string& queue,
                       long long ifModifiedSince,
                       const std::function<bool(std::string_view)>& sink) {
  HttpAnswer answer;
  const SchedulerRequest asking(scheduler);
  http_t* http = asking.http();
  if (!http) return answer;
  // The resource of the queue's URI, its name escaped.
  const std::string uri = printerURI(queue + ".ppd");
  const char* resource = uri.c_str() + uri.find('/', uri.find("//") + 2);
  // Clearing the fields sets Host as the library names the server ("localhost"
  // for its local socket).
  httpClearFields(http);
  if (ifModifiedSince > 0) {
    httpSetField(http, HTTP_FIELD_IF_MODIFIED_SINCE, httpGetDateString(ifModifiedSince));
  }
  if (httpGet(http, resource) != 0) return answer;
  http_status_t status;
  while ((status = httpUpdate(http)) == HTTP_STATUS_CONTINUE) {
  }
  if (status == HTTP_STATUS_ERROR || !scheduler.isOpen()) return answer;
  answer.status = int(status);
  answer.lastModified = httpGetDateTime(httpGetField(http, HTTP_FIELD_LAST_MODIFIED));
  answer.date = httpGetDateTime(httpGetField(http, HTTP_FIELD_DATE));
  char buffer[8192];
  bool wanted = status == HTTP_STATUS_OK;
  // The whole body is read, so that the connection serves the next request.
  for (ssize_t n; (n = httpRead2(http, buffer, sizeof buffer)) > 0;) {
    if (wanted) wanted = sink(std::string_view(buffer, size_t(n)));
  }
  if (!scheduler.isOpen() || httpGetState(http) == HTTP_STATE_ERROR) answer.status = 0;
  return answer;
}

FetchedPPD fetchQueuePPD(const std::string& queue, std::string* error, bool* hasNone) {
  return fetchQueuePPD(threadScheduler(), queue, error, hasNone);
}

FetchedPPD fetchQueuePPD(SchedulerConnection& scheduler, const std::string& queue,
                         std::string* error, bool* hasNone) {
  if (hasNone) *hasNone = false;
  const std::string cannot = "no PPD for the CUPS queue " + queue + ": ";
  char path[1024] = "";
  const int fd = cupsTempFd(path, sizeof path);
  if (fd < 0) {
    *error = cannot + "no temporary file: " + std::strerror(errno);
    return {};
  }
  FetchedPPD fetched(path);
  bool written = true;
  const HttpAnswer answer = getQueuePPD(scheduler, queue, 0, [&](std::string_view piece) {
    written = write(fd, piece.data(), piece.size()) == ssize_t(piece.size());
    return written;
  });
  ::close(fd);
  if (answer.status == HTTP_STATUS_OK && written) return fetched;
  if (!scheduler.isOpen()) {
    *error = cannot + "the print scheduler at " + scheduler.address().text() +
             (scheduler.state() == SchedulerConnection::State::Unreachable ? " cannot be reached"
                                                                           : " did not answer");
  } else if (answer.status == HTTP_STATUS_NOT_FOUND) {
    if (hasNone) *hasNone = true;
    *error = cannot + "the queue has none";
  } else {
    *error = cannot + (written ? httpStatus(http_status_t(answer.status))
                               : "cannot write the temporary file");
  }
  return {};
}

std::optional<JobSummary> lastJobOf(SchedulerConnection& scheduler, const std::string& queue) {
  IppMessage request(ippNewRequest(IPP_OP_GET_JOBS));
  if (!request) return std::nullopt;
  const std::string uri = printerURI(queue);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, kPrinterURIAttribute, nullptr,
               uri.c_str());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  static constexpr const char* kJobAttributes[] = {"job-id", "job-name", "job-state"};
  requestAttributes(request.get(), kJobAttributes, std::size(kJobAttributes));
  IppMessage response = ask(scheduler, std::move(request));
  if (!response) return std::nullopt;
  static constexpr const char* kJobStates[] = {"pending",  "held",    "processing", "stopped",
                                               "canceled", "aborted", "completed"};
  std::optional<JobSummary> last;
  JobSummary job;
  // The jobs come one group each; the newest has the highest id.
  auto finish = [&] {
    if (job.id > 0 && (!last || job.id > last->id)) last = job;
    job = JobSummary{};
  };
  for (ipp_attribute_t* a = ippFirstAttribute(response.get()); a;
       a = ippNextAttribute(response.get())) {
    const char* name = ippGetName(a);
    if (!name || ippGetGroupTag(a) != IPP_TAG_JOB) {
      finish();
      continue;
    }
    const std::string_view n(name);
    if (n == "job-id") job.id = ippGetInteger(a, 0);
    if (n == "job-name") job.name = ippGetString(a, 0, nullptr) ? ippGetString(a, 0, nullptr) : "";
    if (n == "job-state") {
      const int state = ippGetInteger(a, 0) - IPP_JSTATE_PENDING;
      job.state = state >= 0 && state < int(std::size(kJobStates)) ? kJobStates[state] : "unknown";
    }
  }
  finish();
  return last;
}

int submitJob(const std::string& queue, const std::string& file, const std::string& title,
              const JobOptions& options, std::string* error) {
  OptionList list;
  for (const auto& [name, value] : options) {
    list.count = cupsAddOption(name.c_str(), value.c_str(), list.count, &list.options);
  }
  SchedulerConnection& scheduler = threadScheduler();
  // Without a scheduler the library's message is the errno of its socket
  // call, which reads as if the file were missing.
  if (scheduler.state() == SchedulerConnection::State::Unreachable) {
    *error = "cannot print " + file + ": the print scheduler at " + scheduler.address().text() +
             " cannot be reached";
    return 0;
  }
  // One Print-Job on this connection: the library's own job calls look the
  // queue up again on a connection of their own, which waits for ever.
  IppMessage request(ippNewRequest(IPP_OP_PRINT_JOB));
  const std::string uri = printerURI(queue);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, kPrinterURIAttribute, nullptr,
               uri.c_str());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  cupsEncodeOptions2(request.get(), list.count, list.options, IPP_TAG_OPERATION);
  cupsEncodeOptions2(request.get(), list.count, list.options, IPP_TAG_JOB);
  cupsEncodeOptions2(request.get(), list.count, list.options, IPP_TAG_SUBSCRIPTION);
  const std::string resource = "/printers/" + queue;
  struct stat st {};
  const long long sentBytes = ::stat(file.c_str(), &st) == 0 ? st.st_size : 0;
  IppMessage response;
  {
    const SchedulerRequest asking(scheduler, sentBytes);
    http_t* http = asking.http();
    response.reset(http ? cupsDoFileRequest(http, request.release(), resource.c_str(), file.c_str())
                        : nullptr);
  }
  if (!scheduler.isOpen()) {
    *error = "cannot print " + file + ": the print scheduler at " + scheduler.address().text() +
             " did not answer; the job may have been queued: look at the queue before printing "
             "again";
    return 0;
  }
  // The request went out and no answer came back whole (the connection was
  // cut): the scheduler may well have queued the job, so printing again
  // could print it twice.
  if (!response && cupsLastError() == IPP_STATUS_ERROR_INTERNAL) {
    *error = "the print scheduler's answer about the job for " + queue +
             " was lost: the job may have been queued";
    SchedulerConnection asked(scheduler.address());
    if (const std::optional<JobSummary> last = lastJobOf(asked, queue)) {
      *error += "; the queue's last job is " + std::to_string(last->id) + " (\"" + last->name +
                "\", " + last->state + ")";
    }
    *error += ": look at the queue before printing again";
    return 0;
  }
  ipp_attribute_t* id =
      response ? ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
  if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE || !id) {
    *error =
        "the print scheduler refused the job for " + queue + ": \"" + cupsLastErrorString() + "\"";
    return 0;
  }
  return ippGetInteger(id, 0);
}

}  // namespace ZR_NS::host
