// Draws preview sheets on a worker thread of its own, so a slow or large file
// never holds up the dialog. Requests come from the main thread; a request
// still waiting when a newer one comes is dropped, and the page drawn comes
// back to the main thread as the job's done part, from the event loop.
#pragma once

#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/names.h"
#include "platform/os/serial_worker.h"

#include "host/window/preview_source.h"

namespace ZR_NS::host {

class PreviewRenderer {
 public:
  // delivered runs on the main thread with each sheet drawn for the latest
  // request.
  explicit PreviewRenderer(std::function<void(const PreviewSheetPages&)> delivered);
  // Stops the page being drawn, if any (a conversion is killed, Poppler
  // gives up at its next drawing step), and waits for that.
  ~PreviewRenderer();
  PreviewRenderer(const PreviewRenderer&) = delete;
  PreviewRenderer& operator=(const PreviewRenderer&) = delete;

  // The pages of sheet `sheet` of the page range, numberUp to a sheet, each
  // drawn to fit within box.
  void request(const std::string& path, const std::string& ranges, int sheet, int numberUp,
               QSize box);
  // True from a request until its sheet is delivered.
  bool busy() const { return delivered_ != requested_; }

 private:
  struct Request {
    std::string path;
    std::string ranges;
    int sheet = 1;
    int numberUp = 1;
    QSize box;
    uint64_t generation = 0;
  };
  struct Drawn {
    PreviewSheetPages page;
    uint64_t generation = 0;
  };
  std::optional<Drawn> work();  // on the worker thread

  std::function<void(const PreviewSheetPages&)> deliver_;
  std::shared_ptr<platform::StopSignal> stop_;
  std::unique_ptr<PreviewSource> source_;  // used on the worker only
  std::mutex mutex_;
  std::optional<Request> pending_;  // guarded by mutex_
  uint64_t requested_ = 0;          // main thread
  uint64_t delivered_ = 0;          // main thread
  // Last, so it ends first: its end waits for the job that uses the rest.
  // Made with the first page asked for, not with the window: while the
  // bundle's library is being linked, a new thread waits for the linker.
  std::unique_ptr<platform::SerialWorker> worker_;
};

}  // namespace ZR_NS::host
