/*
 * Listens on a free local port and keeps the bytes of each connection as one job. start() opens
 * the listening socket and a wake pipe, then runs serve() on its own thread, which takes one
 * connection at a time and appends finished jobs to jobs_ under mutex_. received() waits on
 * closed_ for the wanted job. The destructor wakes and joins the thread before it closes the
 * descriptors that the thread polls.
 */
#include "support/loopback_printer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ZR_NS::test {

LoopbackPrinter::~LoopbackPrinter() {
  if (wake_[1] >= 0) {
    // The byte is never read, so the pipe stays readable and ends serve() in whichever poll it
    // waits.
    const char stop = 0;
    (void)!write(wake_[1], &stop, 1);
  }
  if (server_.joinable()) server_.join();
  for (int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
}

bool LoopbackPrinter::start(std::string* whyNot, const std::string& host) {
  host_ = host;
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
  socklen_t len = sizeof addr;
  // The zeroed address asks for port 0, so the kernel picks a free one and getsockname writes it
  // back into addr.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener_, 4) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
      pipe2(wake_, O_CLOEXEC) != 0) {
    *whyNot = "cannot listen on a loopback port";
    return false;
  }
  port_ = ntohs(addr.sin_port);
  server_ = std::thread([this] { serve(); });
  return true;
}

std::string LoopbackPrinter::deviceURI() const {
  // Without snmp=false the backend first asks the printer's address for its
  // supplies over SNMP, where nothing answers here: two 2-second waits per
  // job before the first byte is sent.
  return "socket://" + host_ + ":" + std::to_string(port_) + "/?snmp=false";
}

std::string LoopbackPrinter::deviceURIWithSupplies() const {
  return "socket://" + host_ + ":" + std::to_string(port_);
}

void LoopbackPrinter::serve() {
  for (;;) {
    pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(waits, 2, -1) < 0) return;
    if (waits[1].revents) return;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::string job;
    char buffer[65536];
    for (;;) {
      pollfd reads[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      // A connection still open at shutdown is dropped, its bytes not stored as a job.
      if (poll(reads, 2, -1) < 0 || reads[1].revents) {
        close(connection);
        return;
      }
      const ssize_t n = read(connection, buffer, sizeof buffer);
      if (n <= 0) break;
      job.append(buffer, static_cast<size_t>(n));
    }
    close(connection);
    // The backend's probes that send nothing are no jobs.
    if (job.empty()) continue;
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    closed_.notify_all();
  }
}

std::optional<std::string> LoopbackPrinter::received(size_t job, std::chrono::seconds within) {
  std::unique_lock lock(mutex_);
  // Job 0 needs one entry in jobs_; a job already stored is returned without waiting.
  if (!closed_.wait_for(lock, within, [&] { return jobs_.size() > job; })) return std::nullopt;
  return jobs_[job];
}

}  // namespace ZR_NS::test
