// Draws preview sheets on a worker thread of its own, so a slow or large file
// never holds up the dialog. Requests come from the main thread; a request
// still waiting when a newer one comes is dropped, and the page drawn comes
// back to the main thread as a queued call.
#pragma once

#include <QObject>
#include <QSize>
#include <QThread>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/names.h"

#include "host/window/preview_source.h"

namespace ZR_NS::host {

class PreviewRenderer : public QObject {
 public:
  // delivered runs on the main thread with each sheet drawn for the latest
  // request.
  explicit PreviewRenderer(std::function<void(const PreviewSheetPages&)> delivered);
  // Waits for the page being drawn, if any.
  ~PreviewRenderer() override;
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
    quint64 generation = 0;
  };
  void work();  // on the worker thread

  std::function<void(const PreviewSheetPages&)> deliver_;
  QThread thread_;
  QObject* worker_;                        // lives on thread_; the context of the queued work
  std::unique_ptr<PreviewSource> source_;  // used on thread_ only
  std::mutex mutex_;
  std::optional<Request> pending_;  // guarded by mutex_
  quint64 requested_ = 0;           // main thread
  quint64 delivered_ = 0;           // main thread
};

}  // namespace ZR_NS::host
