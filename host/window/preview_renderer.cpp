#include "host/window/preview_renderer.h"

namespace ZR_NS::host {

PreviewRenderer::PreviewRenderer(std::function<void(const PreviewSheetPages&)> delivered)
    : deliver_(std::move(delivered)),
      worker_(new QObject),
      source_(std::make_unique<PreviewSource>()) {
  thread_.setObjectName(QStringLiteral("preview_worker"));
  worker_->moveToThread(&thread_);
}

PreviewRenderer::~PreviewRenderer() {
  {
    const std::lock_guard lock(mutex_);
    pending_.reset();
  }
  thread_.quit();
  thread_.wait();
  // The thread has ended: nothing else uses the worker or the source now.
  delete worker_;
}

void PreviewRenderer::request(const std::string& path, const std::string& ranges, int sheet,
                              int numberUp, QSize box) {
  {
    const std::lock_guard lock(mutex_);
    pending_ = Request{path, ranges, sheet, numberUp, box, ++requested_};
  }
  // Started with the first page asked for, not with the window: while the
  // bundle's library is being linked, a new thread waits for the linker.
  if (!thread_.isRunning()) thread_.start();
  QMetaObject::invokeMethod(
      worker_, [this] { work(); }, Qt::QueuedConnection);
}

void PreviewRenderer::work() {
  std::optional<Request> request;
  {
    const std::lock_guard lock(mutex_);
    request.swap(pending_);
  }
  // A newer request took this one's place and was already drawn.
  if (!request) return;
  PreviewSheetPages page = source_->renderSheet(request->path, request->ranges, request->sheet,
                                                request->numberUp, request->box);
  const quint64 generation = request->generation;
  QMetaObject::invokeMethod(
      this,
      [this, page = std::move(page), generation] {
        if (generation < requested_) return;  // a newer page is on its way
        delivered_ = generation;
        deliver_(page);
      },
      Qt::QueuedConnection);
}

}  // namespace ZR_NS::host
