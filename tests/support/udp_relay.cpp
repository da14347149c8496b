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

constexpr size_t kDatagramBytes = 65536;
constexpr unsigned char kOidTag = 0x06;

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  return a;
}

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

void appendBase128(std::string* out, unsigned long value) {
  std::string digits(1, char(value & 0x7F));
  while (value >>= 7) digits.insert(digits.begin(), char(0x80 | (value & 0x7F)));
  *out += digits;
}

struct Held {
  Clock::time_point due;
  std::string bytes;
};

}  // namespace

std::string encodedOid(const std::string& dotted) {
  std::vector<unsigned long> ids;
  std::stringstream in(dotted.substr(dotted.find_first_not_of('.')));
  for (std::string part; std::getline(in, part, '.');) ids.push_back(std::stoul(part));
  std::string content;
  if (ids.size() >= 2) {
    appendBase128(&content, ids[0] * 40 + ids[1]);
    for (size_t i = 2; i < ids.size(); ++i) appendBase128(&content, ids[i]);
  }
  // Cell OIDs are short: one length byte.
  return std::string(1, char(kOidTag)) + char(content.size()) + content;
}

UdpRelay::~UdpRelay() {
  stop();
}

bool UdpRelay::start(const Options& options) {
  stop();
  options_ = options;
  dropPatterns_.clear();
  for (const std::string& o : options.unansweredOids) dropPatterns_.push_back(encodedOid(o));
  clientSide_ = boundSocket(&port_);
  agentSide_ = boundSocket(nullptr);
  if (clientSide_ < 0 || agentSide_ < 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    stop();
    return false;
  }
  thread_ = std::thread([this] { run(); });
  return true;
}

void UdpRelay::stop() {
  if (thread_.joinable()) {
    const char quit = 'q';
    if (write(wake_[1], &quit, 1) != 1) {
    }
    thread_.join();
  }
  for (int* fd : {&clientSide_, &agentSide_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

std::string UdpRelay::address() const {
  return "127.0.0.1:" + std::to_string(port_);
}

void UdpRelay::run() {
  const sockaddr_in agent = loopback(options_.upstreamPort);
  sockaddr_in client{};
  bool haveClient = false;
  std::deque<Held> answers;
  std::string buffer(kDatagramBytes, '\0');
  while (true) {
    timespec wait{};
    timespec* until = nullptr;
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
        const std::string request(buffer.data(), size_t(n));
        bool drop = false;
        for (const std::string& p : dropPatterns_)
          drop = drop || request.find(p) != std::string::npos;
        if (!drop) {
          sendto(agentSide_, request.data(), request.size(), 0,
                 reinterpret_cast<const sockaddr*>(&agent), sizeof agent);
        }
      }
    }
    if (fds[1].revents & POLLIN) {
      const ssize_t n = recv(agentSide_, buffer.data(), buffer.size(), 0);
      if (n > 0)
        answers.push_back({Clock::now() + options_.answerDelay, buffer.substr(0, size_t(n))});
    }
    while (!answers.empty() && answers.front().due <= Clock::now()) {
      if (haveClient) {
        sendto(clientSide_, answers.front().bytes.data(), answers.front().bytes.size(), 0,
               reinterpret_cast<const sockaddr*>(&client), sizeof client);
      }
      answers.pop_front();
    }
  }
}

}  // namespace ZR_NS::test
