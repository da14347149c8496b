// A dialog's first requests to the scheduler (its printer, else the
// default one) on a thread of its own, asked while the bundle opens and its
// texts are read; then, on the same connection, the PPD, options and
// capabilities of the queue the window opens with, while the window is
// built. Only CUPS runs there.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "host/cups/printer_choices.h"
#include "host/host_options.h"
#include "host/panel_host.h"

namespace ZR_NS::host {

class FirstSchedulerAnswers {
 public:
  // Asks the scheduler at address, else the one the process is pointed at
  // (CUPS_SERVER, client.conf). No libcups call is made on the calling
  // thread: the window part opens libcups with its first call, which must
  // come on the asking thread, not while the application starts. A caller
  // that pointed its own thread elsewhere (libcups keeps a server set by
  // cupsSetServer per thread) passes that address.
  explicit FirstSchedulerAnswers(const HostOptions& options,
                                 std::optional<SchedulerAddress> address = std::nullopt);
  ~FirstSchedulerAnswers();
  FirstSchedulerAnswers(const FirstSchedulerAnswers&) = delete;
  FirstSchedulerAnswers& operator=(const FirstSchedulerAnswers&) = delete;

  // Waits for the first answers.
  const SchedulerQueues& answers();
  // What is fetched for the open printer, with the thread that fetches it,
  // for PanelHost::adoptPrefetch. Once only.
  std::unique_ptr<PanelHost::Prefetch> takePrefetch();

 private:
  void ask(const HostOptions& options, const std::optional<SchedulerAddress>& address,
           PanelHost::Prefetch* prefetch);

  std::unique_ptr<PanelHost::Prefetch> prefetch_;
  SchedulerQueues answers_;
  std::promise<void> asked_;
  std::future<void> answered_;
  std::thread asking_;
};

}  // namespace ZR_NS::host
