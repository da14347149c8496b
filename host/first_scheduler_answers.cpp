/*
 * Runs the first scheduler questions on a thread started by the constructor, then fetches ahead
 * for the preselected queue. Callers wait only for the questions; the thread itself passes to
 * whoever takes the prefetch, else the destructor joins it.
 */
#include "host/first_scheduler_answers.h"

namespace ZR_NS::host {

FirstSchedulerAnswers::FirstSchedulerAnswers(const HostOptions& options,
                                             std::optional<SchedulerAddress> address)
    : prefetch_(std::make_unique<PanelHost::Prefetch>()),
      answered_(asked_.get_future()),
      asking_([this, options, address = std::move(address), prefetch = prefetch_.get()] {
        ask(options, address, prefetch);
      }) {}

FirstSchedulerAnswers::~FirstSchedulerAnswers() {
  if (asking_.joinable()) asking_.join();
}

const SchedulerQueues& FirstSchedulerAnswers::answers() {
  answered_.wait();
  return answers_;
}

std::unique_ptr<PanelHost::Prefetch> FirstSchedulerAnswers::takePrefetch() {
  answered_.wait();
  // The thread keeps writing through its raw pointer, which stays valid because only the ownership
  // moves.
  prefetch_->fetching = std::move(asking_);
  return std::move(prefetch_);
}

void FirstSchedulerAnswers::ask(const HostOptions& options,
                                const std::optional<SchedulerAddress>& address,
                                PanelHost::Prefetch* prefetch) {
  SchedulerConnection scheduler(address ? *address : currentSchedulerAddress());
  answers_ = askSchedulerAtStart(options, scheduler);
  const std::optional<std::string> queue = preselectedQueue(options, answers_);
  if (queue) prefetch->queue = *queue;
  // Releases the waiters before the longer fetch; answers_ and the queue's name are not written
  // after this.
  asked_.set_value();
  if (queue) PanelHost::fetchAhead(scheduler, prefetch);
}

}  // namespace ZR_NS::host
