/*
 * Relays SNMP datagrams between one client and an agent on loopback, and spoils the traffic as the
 * options ask. A worker thread takes each request from the client's socket, then drops it, refuses
 * it or passes it to the agent; answers are rewritten, held in a queue for the set delay and sent
 * back to the client's last address. The rewriting functions take a message apart with a small BER
 * reader and build it again with fresh lengths, and they need no socket. start() prepares all that
 * the thread reads before launching it, and stop() wakes and joins it before closing the sockets.
 */
#include "support/udp_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <sstream>

namespace ZR_NS::test {

namespace {

using Clock = std::chrono::steady_clock;

// More than a UDP datagram over IPv4 can carry, so a receive does not cut one short.
constexpr size_t kDatagramBytes = 65536;
constexpr unsigned char kOidTag = 0x06;
constexpr unsigned char kSequenceTag = 0x30;
constexpr unsigned char kIntegerTag = 0x02;
constexpr unsigned char kResponseTag = 0xA2;
constexpr char kTooBig = 1;
constexpr char kGenErr = 5;

// Reads a BER tag and length at `at`; answers false past the end.
bool readHeader(const std::string& bytes, size_t* at, unsigned char* tag, size_t* length) {
  // Tag and first length byte must both be there. On success `at` is left on the first byte of the
  // value.
  if (*at + 2 > bytes.size()) return false;
  *tag = static_cast<unsigned char>(bytes[*at]);
  size_t n = static_cast<unsigned char>(bytes[*at + 1]);
  *at += 2;
  // With the high bit set, the low seven bits count the length bytes that follow: 82 01 2C gives
  // two bytes and (1 << 8) | 0x2C = 300. The indefinite form (80) and more than four bytes are
  // refused.
  if (n & 0x80) {
    const size_t digits = n & 0x7F;
    if (digits == 0 || digits > 4 || *at + digits > bytes.size()) return false;
    n = 0;
    for (size_t i = 0; i < digits; ++i) n = (n << 8) | static_cast<unsigned char>(bytes[*at + i]);
    *at += digits;
  }
  *length = n;
  // The whole value must lie inside the buffer, so callers can step over `length` bytes without a
  // check of their own.
  return *at + n <= bytes.size();
}

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  return a;
}

// Binds to a loopback port of the kernel's choice and reports it through `port` unless that is
// null. Answers -1 on failure, with nothing left open.
int boundSocket(int* port) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a = loopback(0);
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close(fd);
    return -1;
  }
  if (port) *port = ntohs(a.sin_port);
  return fd;
}

// Writes an OID number seven bits at a time, highest group first, with the high bit set on all
// bytes but the last: 99999 becomes 86 8D 1F.
void appendBase128(std::string* out, unsigned long value) {
  std::string digits(1, char(value & 0x7F));
  while (value >>= 7) digits.insert(digits.begin(), char(0x80 | (value & 0x7F)));
  *out += digits;
}

// An answer waiting for its moment. The delay is the same for all, so the queue is in order of
// `due` and only its front needs a look.
struct Held {
  Clock::time_point due;
  std::string bytes;
};

constexpr unsigned char kEndOfMibViewTag = 0x82;
constexpr char kOutsideTheTable[] = ".1.3.6.1.4.1.99999.2.0";

// Reads one whole element at `at`, tag and length included.
bool readElement(const std::string& bytes, size_t* at, std::string* element) {
  // Remembered because readHeader moves `at` past the header, which belongs to the copy too.
  const size_t from = *at;
  unsigned char tag = 0;
  size_t length = 0;
  if (!readHeader(bytes, at, &tag, &length)) return false;
  *at += length;
  *element = bytes.substr(from, *at - from);
  return true;
}

// Puts tag and length before the content, in the shortest length form: 5 bytes give 05, 200 give
// 81 C8, 300 give 82 01 2C. Two length bytes reach to 65535.
std::string element(unsigned char tag, const std::string& content) {
  std::string out(1, char(tag));
  const size_t n = content.size();
  if (n < 0x80) {
    out += char(n);
  } else if (n < 0x100) {
    out += char(0x81);
    out += char(n);
  } else {
    out += char(0x82);
    out += char(n >> 8);
    out += char(n & 0xFF);
  }
  return out + content;
}

// An SNMPv1 message taken apart down to its variables.
struct Message {
  // Version and community stay encoded as they came, one after the other, since no rewriting
  // touches them.
  std::string versionAndCommunity;
  unsigned char pduTag = 0;
  std::string idAndErrors;  // request id, error status, error index
  struct Variable {
    std::string name;   // the OID element
    std::string value;  // the value element
  };
  std::vector<Variable> variables;
};

// Appends to the fields of `m`, so it needs a fresh Message. After a false answer `m` may be
// partly filled and is not to be used.
bool parseMessage(const std::string& bytes, Message* m) {
  size_t at = 0;
  unsigned char tag = 0;
  size_t length = 0;
  if (!readHeader(bytes, &at, &tag, &length) || tag != kSequenceTag) return false;
  std::string part;
  for (int i = 0; i < 2; ++i) {
    if (!readElement(bytes, &at, &part)) return false;
    m->versionAndCommunity += part;
  }
  // Only the header is read, not the whole element: the PDU's tag is kept and the reading goes on
  // inside it.
  if (!readHeader(bytes, &at, &m->pduTag, &length)) return false;
  for (int i = 0; i < 3; ++i) {
    if (!readElement(bytes, &at, &part)) return false;
    m->idAndErrors += part;
  }
  size_t listLength = 0;
  if (!readHeader(bytes, &at, &tag, &listLength) || tag != kSequenceTag) return false;
  const size_t end = at + listLength;
  while (at < end) {
    if (!readHeader(bytes, &at, &tag, &length) || tag != kSequenceTag) return false;
    Message::Variable v;
    if (!readElement(bytes, &at, &v.name) || !readElement(bytes, &at, &v.value)) return false;
    m->variables.push_back(v);
  }
  return true;
}

// Builds from the inside out, as each outer length depends on what it encloses; a changed name or
// value therefore needs no other correction.
std::string encodeMessage(const Message& m) {
  std::string list;
  for (const Message::Variable& v : m.variables) list += element(kSequenceTag, v.name + v.value);
  const std::string pdu = element(m.pduTag, m.idAndErrors + element(kSequenceTag, list));
  return element(kSequenceTag, m.versionAndCommunity + pdu);
}

}  // namespace

std::string encodedOid(const std::string& dotted) {
  std::vector<unsigned long> ids;
  std::stringstream in(dotted.substr(dotted.find_first_not_of('.')));
  for (std::string part; std::getline(in, part, '.');) ids.push_back(std::stoul(part));
  std::string content;
  if (ids.size() >= 2) {
    // BER packs the first two numbers into one: .1.3 becomes 1 * 40 + 3 = 43, the byte 2B.
    appendBase128(&content, ids[0] * 40 + ids[1]);
    for (size_t i = 2; i < ids.size(); ++i) appendBase128(&content, ids[i]);
  }
  // Cell OIDs are short: one length byte.
  return std::string(1, char(kOidTag)) + char(content.size()) + content;
}

// Turns the request itself into the refusal by changing two bytes in a copy, so request id and
// variables match what the client asked. Answers an empty string when the request cannot be read.
std::string tooBigAnswer(const std::string& request) {
  size_t at = 0;
  unsigned char tag = 0;
  size_t length = 0;
  // message: version, community, then the PDU: request id, error status
  if (!readHeader(request, &at, &tag, &length) || tag != kSequenceTag) return {};
  for (int skip = 0; skip < 2; ++skip) {
    if (!readHeader(request, &at, &tag, &length)) return {};
    at += length;
  }
  const size_t pduAt = at;
  if (!readHeader(request, &at, &tag, &length)) return {};
  if (!readHeader(request, &at, &tag, &length) || tag != kIntegerTag) return {};
  at += length;
  // The error status must be a single byte: it is then overwritten in place and no length around
  // it changes.
  if (!readHeader(request, &at, &tag, &length) || tag != kIntegerTag || length != 1) return {};
  std::string answer = request;
  answer[pduAt] = char(kResponseTag);
  answer[at] = kTooBig;
  return answer;
}

std::string garbledAnswer(ManyVariableAnswer how, const std::string& request,
                          const std::string& answer) {
  Message asked;
  Message m;
  // Only requests for two or more variables are spoiled; single ones, and messages that cannot be
  // parsed, pass through byte for byte.
  if (how == ManyVariableAnswer::kAsAnswered || !parseMessage(request, &asked) ||
      !parseMessage(answer, &m) || asked.variables.size() < 2 || m.variables.empty()) {
    return answer;
  }
  std::vector<Message::Variable>& vars = m.variables;
  switch (how) {
    case ManyVariableAnswer::kAsAnswered:
      break;
    case ManyVariableAnswer::kReversed:
      std::reverse(vars.begin(), vars.end());
      break;
    case ManyVariableAnswer::kEchoed:
      // The first variable keeps its true name; the others carry the names asked for, still with
      // the values of the answer.
      for (size_t i = 1; i < vars.size() && i < asked.variables.size(); ++i) {
        vars[i].name = asked.variables[i].name;
      }
      break;
    case ManyVariableAnswer::kFirstRepeated:
      for (Message::Variable& v : vars) v = vars.front();
      break;
    case ManyVariableAnswer::kBackwards:
      // The names after the first go back to the first name of the request, so the answer does not
      // advance through the table.
      for (size_t i = 1; i < vars.size(); ++i) vars[i].name = asked.variables.front().name;
      break;
    case ManyVariableAnswer::kOutsideLast:
      vars.back().name = encodedOid(kOutsideTheTable);
      break;
    case ManyVariableAnswer::kEndOfViewLast:
      // endOfMibView is a tag with length zero, the bytes 82 00. The zero is added as a char,
      // because a "\0" literal would count as an empty string.
      vars.back().value = std::string(1, char(kEndOfMibViewTag)) + '\0';
      break;
    case ManyVariableAnswer::kOneFewer:
      vars.pop_back();
      break;
    case ManyVariableAnswer::kOneMore:
      vars.push_back(vars.back());
      break;
  }
  return encodeMessage(m);
}

std::string genErrAnswer(const std::string& request, const std::vector<std::string>& encodedNames) {
  Message m;
  if (encodedNames.empty() || !parseMessage(request, &m)) return {};
  size_t index = 0;
  // The error index counts from 1, which leaves 0 free for "not found". The first variable of the
  // request that matches wins, whatever the order of encodedNames.
  for (size_t i = 0; i < m.variables.size() && !index; ++i) {
    for (const std::string& name : encodedNames) {
      if (m.variables[i].name == name) index = i + 1;
    }
  }
  // Above 127 a one-byte INTEGER would read as negative, so no answer is made then. The empty
  // string tells run() to forward the request as usual.
  if (!index || index > 0x7F) return {};
  size_t at = 0;
  std::string requestId;
  if (!readElement(m.idAndErrors, &at, &requestId)) return {};
  m.pduTag = kResponseTag;
  m.idAndErrors = requestId + element(kIntegerTag, std::string(1, kGenErr)) +
                  element(kIntegerTag, std::string(1, char(index)));
  return encodeMessage(m);
}

std::string answerWithEndOfMibView(const std::string& answer,
                                   const std::vector<std::string>& encodedNames) {
  Message m;
  if (encodedNames.empty() || !parseMessage(answer, &m)) return answer;
  bool changed = false;
  for (Message::Variable& v : m.variables) {
    if (std::find(encodedNames.begin(), encodedNames.end(), v.name) == encodedNames.end()) continue;
    v.value = std::string(1, char(kEndOfMibViewTag)) + '\0';
    changed = true;
  }
  // Without a match the agent's own bytes go back, not an encoding of them made anew.
  return changed ? encodeMessage(m) : answer;
}

std::string answerWithVariableAdded(const std::string& dotted, const std::string& request,
                                    const std::string& answer) {
  Message asked;
  Message m;
  if (dotted.empty() || !parseMessage(request, &asked) || !parseMessage(answer, &m) ||
      asked.variables.size() != 1) {
    return answer;
  }
  // The added value is the INTEGER 1, encoded as 02 01 01.
  m.variables.push_back({encodedOid(dotted), std::string{char(kIntegerTag), 1, 1}});
  return encodeMessage(m);
}

UdpRelay::~UdpRelay() {
  stop();
}

bool UdpRelay::start(const Options& options) {
  stop();
  options_ = options;
  dropPatterns_.clear();
  // The encoded form begins with tag and length, so a pattern matches a whole OID only: .1.3.6 is
  // not found in .1.3.6.1, whose length byte differs.
  for (const std::string& o : options.unansweredOids) dropPatterns_.push_back(encodedOid(o));
  genErrNames_.clear();
  for (const std::string& o : options.genErrOids) genErrNames_.push_back(encodedOid(o));
  endOfViewNames_.clear();
  for (const std::string& o : options.endOfMibViewNames) endOfViewNames_.push_back(encodedOid(o));
  clientSide_ = boundSocket(&port_);
  agentSide_ = boundSocket(nullptr);
  // Any of the three may have failed; stop() closes those that were opened.
  if (clientSide_ < 0 || agentSide_ < 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    stop();
    return false;
  }
  thread_ = std::thread([this] { run(); });
  return true;
}

void UdpRelay::stop() {
  // One byte in the pipe ends the thread's ppoll, which otherwise has no time-out while no answer
  // is waiting.
  if (thread_.joinable()) {
    const char quit = 'q';
    if (write(wake_[1], &quit, 1) != 1) {
    }
    thread_.join();
  }
  // Closed only after the join, so that the thread does not poll a descriptor number already in
  // use elsewhere. The -1 makes a second stop() harmless.
  for (int* fd : {&clientSide_, &agentSide_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

std::string UdpRelay::address() const {
  return "127.0.0.1:" + std::to_string(port_);
}

Clock::time_point UdpRelay::lastAnswerSent() const {
  // The atomic holds plain clock ticks, which run() stores after each send; this turns them back
  // into a time point.
  return Clock::time_point(Clock::duration(lastAnswerSent_.load()));
}

void UdpRelay::run() {
  const sockaddr_in agent = loopback(options_.upstreamPort);
  sockaddr_in client{};
  bool haveClient = false;
  std::deque<Held> answers;
  std::string lastRequest;  // the walk waits for each answer before it asks again
  int answered = 0;
  std::string buffer(kDatagramBytes, '\0');
  while (true) {
    timespec wait{};
    timespec* until = nullptr;
    // Sleeps until the oldest answer is due, or without limit when none waits. An overdue one
    // gives zero, and 1.5 s splits into 1 s and 500000000 ns.
    if (!answers.empty()) {
      const auto left = std::max(Clock::duration::zero(), answers.front().due - Clock::now());
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      wait.tv_sec = time_t(ns / 1000000000);
      wait.tv_nsec = long(ns % 1000000000);
      until = &wait;
    }
    pollfd fds[] = {{clientSide_, POLLIN, 0}, {agentSide_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    ppoll(fds, 3, until, nullptr);
    if (fds[2].revents) return;
    if (fds[0].revents & POLLIN) {
      socklen_t len = sizeof client;
      const ssize_t n = recvfrom(clientSide_, buffer.data(), buffer.size(), 0,
                                 reinterpret_cast<sockaddr*>(&client), &len);
      if (n > 0) {
        haveClient = true;
        // Counted before any decision, so dropped and refused requests are included.
        ++requests_;
        const std::string request(buffer.data(), size_t(n));
        // A negative silentAfterAnswers turns this off. With 2, the first two answers go out and
        // later requests are dropped.
        bool drop = options_.silentAfterAnswers >= 0 && answered >= options_.silentAfterAnswers;
        for (const std::string& p : dropPatterns_)
          drop = drop || request.find(p) != std::string::npos;
        const std::string failed = drop ? std::string() : genErrAnswer(request, genErrNames_);
        if (!failed.empty()) {
          // The relay answers this one itself, after the usual delay; the agent does not see it
          // and lastRequest stays as it was.
          answers.push_back({Clock::now() + options_.answerDelay, failed});
        } else if (!drop) {
          lastRequest = request;
          sendto(agentSide_, request.data(), request.size(), 0,
                 reinterpret_cast<const sockaddr*>(&agent), sizeof agent);
        }
      }
    }
    if (fds[1].revents & POLLIN) {
      const ssize_t n = recv(agentSide_, buffer.data(), buffer.size(), 0);
      if (n > 0) {
        std::string answer = buffer.substr(0, size_t(n));
        // The size is judged on the agent's own answer, before the rewriting below can lengthen
        // it. If lastRequest cannot be read, the large answer goes on as it is.
        if (options_.largestAnswer > 0 && answer.size() > options_.largestAnswer) {
          const std::string refusal = tooBigAnswer(lastRequest);
          if (!refusal.empty()) answer = refusal;
        }
        answer = garbledAnswer(options_.manyVariableAnswer, lastRequest, answer);
        answer = answerWithVariableAdded(options_.appendedToSingleAnswers, lastRequest, answer);
        // Comes last, so it also finds names that the two steps before have put in.
        answer = answerWithEndOfMibView(answer, endOfViewNames_);
        answers.push_back({Clock::now() + options_.answerDelay, answer});
      }
    }
    while (!answers.empty() && answers.front().due <= Clock::now()) {
      // Checked again at sending, because several answers may have been queued before the count
      // reached the limit. A silenced answer still leaves the queue.
      const bool silent =
          options_.silentAfterAnswers >= 0 && answered >= options_.silentAfterAnswers;
      if (haveClient && !silent) {
        sendto(clientSide_, answers.front().bytes.data(), answers.front().bytes.size(), 0,
               reinterpret_cast<const sockaddr*>(&client), sizeof client);
        ++answered;
        lastAnswerSent_ = Clock::now().time_since_epoch().count();
      }
      answers.pop_front();
    }
  }
}

}  // namespace ZR_NS::test
