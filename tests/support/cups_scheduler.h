// A private CUPS scheduler for tests: its own configuration, spool, log,
// cache and state folders in a temporary folder, listening on a free
// loopback port only. It never reaches the system scheduler or its queues.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::test {

inline constexpr const char* kCupsdPath = "/usr/sbin/cupsd";
inline constexpr const char* kLpadminPath = "/usr/sbin/lpadmin";
inline constexpr const char* kCupsDisablePath = "/usr/sbin/cupsdisable";
inline constexpr const char* kCupsRejectPath = "/usr/sbin/cupsreject";
inline constexpr const char* kIpptoolPath = "/usr/bin/ipptool";

// A loopback TCP port nobody listens on now (0 when none can be found): a
// scheduler's, or an address where no scheduler answers.
int unusedLoopbackPort();

class CupsScheduler {
 public:
  CupsScheduler() = default;
  ~CupsScheduler() { stop(); }
  CupsScheduler(const CupsScheduler&) = delete;
  CupsScheduler& operator=(const CupsScheduler&) = delete;

  // Writes the configuration and starts cupsd in the foreground; answers
  // once it accepts connections. False with the reason when it cannot run.
  bool start(std::string* whyNot);
  // Ends the scheduler (and waits for it); nothing when none runs.
  void stop();

  // The scheduler's page_log so far (one line per completed job).
  std::string pageLog() const;
  // Where the scheduler keeps the queue's PPD (its ServerRoot's ppd folder).
  std::string ppdPath(const std::string& queue) const;

  // The scheduler's process, for a test that stops and continues it.
  pid_t pid() const { return pid_; }
  // "127.0.0.1:PORT", for CUPS_SERVER.
  std::string server() const;
  // The environment entries that point a client at this scheduler.
  std::vector<std::string> clientEnvironment() const;

  // Adds an enabled queue with that PPD and device (lpadmin -E); an empty
  // ppd makes a queue without one.
  bool addQueue(const std::string& name, const std::string& ppd, const std::string& deviceURI,
                std::string* error);
  // Removes the queue (lpadmin -x).
  bool removeQueue(const std::string& name, std::string* error);
  // Sets the queue's description and location (lpadmin -D, -L).
  bool describeQueue(const std::string& name, const std::string& info, const std::string& location,
                     std::string* error);
  // Makes the queue the scheduler's default (lpadmin -d).
  bool makeDefault(const std::string& name, std::string* error);
  // Makes the queue refuse new jobs (cupsreject -r REASON).
  bool rejectJobs(const std::string& name, const std::string& reason, std::string* error);
  // Stops the queue's processing, so that jobs stay queued as they arrived.
  bool pauseQueue(const std::string& name, std::string* error);
  // The job's attributes as the scheduler keeps them (ipptool
  // Get-Job-Attributes): name to value text. Empty with a message on failure.
  std::map<std::string, std::string> jobAttributes(const std::string& queue, int job,
                                                   std::string* error);

 private:
  std::string dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace ZR_NS::test
