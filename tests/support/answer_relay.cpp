/*
 * Listens on a loopback port the kernel picks and gives each client a thread that joins it to a
 * new connection to the server. Client bytes go on unchanged, while the server's gather in a
 * buffer from which they leave as they came, in small pieces, or cut off inside an answer. The
 * threads wait in poll with a timeout and look at the stopping flag between waits, which lets the
 * destructor join them.
 */
#include "support/answer_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace ZR_NS::test {

namespace {

// How often the threads look whether the relay is ending.
constexpr int kLookMs = 20;
constexpr std::string_view kOkAnswer = "HTTP/1.1 200";

// Returns a connected socket that the caller must close, or -1.
int connectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a peer that has gone
// into a false result instead of a SIGPIPE that would end the test program.
bool sendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

// The port in addr stays 0, so bind picks a free one and getsockname reads it back. After a
// failure port_ is still 0, which is what listening() tests.
AnswerRelay::AnswerRelay(int serverPort, AnswerSpoiling spoiling)
    : spoiling_(std::move(spoiling)), serverPort_(serverPort) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  socklen_t len = sizeof addr;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener_, 64) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    return;
  }
  port_ = ntohs(addr.sin_port);
  accepting_ = std::thread([this] { accept(); });
}

AnswerRelay::~AnswerRelay() {
  // The accepting thread is joined first because it appends to relaying_; only then can the vector
  // be walked.
  stopping_ = true;
  if (accepting_.joinable()) accepting_.join();
  for (std::thread& t : relaying_) t.join();
  if (listener_ >= 0) close(listener_);
}

void AnswerRelay::accept() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, kLookMs) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client >= 0) relaying_.emplace_back([this, client] { relay(client); });
  }
}

void AnswerRelay::relay(int client) {
  const int server = connectTo(serverPort_);
  std::string sent;        // what the client sent, while the cut waits for it
  bool cutArmed = false;   // the request named came
  std::string answer;      // the server's bytes not yet passed on
  std::string sinceArmed;  // the server's bytes since then, for the answer's start
  size_t passedArmed = 0;  // of those, passed on
  bool serverClosed = false;
  auto last = std::chrono::steady_clock::now();
  while (!stopping_ && server >= 0) {
    // Once the server has closed, its end of file would wake poll on each turn, so its socket is
    // no longer asked for input.
    pollfd p[2] = {{client, POLLIN, 0}, {server, short(serverClosed ? 0 : POLLIN), 0}};
    poll(p, 2, spoiling_.trickleBytes > 0 ? int(spoiling_.tick.count()) : kLookMs);
    char buffer[65536];
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0 || !sendAll(server, buffer, size_t(n))) break;
      // Collecting all reads finds a text split between two of them. An empty text would match at
      // once, hence the test.
      if (!spoiling_.cutAfterRequestWith.empty() && !cutArmed) {
        sent.append(buffer, size_t(n));
        cutArmed = sent.find(spoiling_.cutAfterRequestWith) != std::string::npos;
      }
    }
    if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = recv(server, buffer, sizeof buffer, 0);
      if (n <= 0) {
        serverClosed = true;
      } else {
        answer.append(buffer, size_t(n));
      }
    }
    if (cutArmed) {
      sinceArmed += answer;
      answer.clear();
      // With a 25-byte interim answer first and cutAfter 40, at is 25 and the client gets 65 bytes
      // in all.
      const size_t at = sinceArmed.find(kOkAnswer);
      // What came before the answer (an interim "100 Continue") passes,
      // then the answer's first bytes only.
      const size_t end = at == std::string::npos
                             ? sinceArmed.size()
                             : std::min(sinceArmed.size(), at + spoiling_.cutAfter);
      if (end > passedArmed) sendAll(client, sinceArmed.data() + passedArmed, end - passedArmed);
      passedArmed = std::max(passedArmed, end);
      if (at != std::string::npos) {
        ++cuts_;
        break;
      }
      continue;
    }
    size_t pass = answer.size();
    if (spoiling_.trickleBytes > 0) {
      const auto now = std::chrono::steady_clock::now();
      // Bytes not yet due stay in answer: 100 bytes at 3 per tick take 34 sends.
      if (now - last < spoiling_.tick) continue;
      last = now;
      pass = std::min(pass, spoiling_.trickleBytes);
    }
    if (pass > 0 && !sendAll(client, answer.data(), pass)) break;
    answer.erase(0, pass);
    if (serverClosed && answer.empty()) break;
  }
  if (server >= 0) close(server);
  close(client);
}

}  // namespace ZR_NS::test
