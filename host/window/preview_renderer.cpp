/*
 * Keeps at most one waiting request, in a slot the worker empties when a job starts, so a burst of
 * requests collapses to the newest. Each request takes the next generation number, and a finished
 * page is handed on only while its number is still the latest.
 */
#include "host/window/preview_renderer.h"

namespace ZR_NS::host {

PreviewRenderer::PreviewRenderer(std::function<void(const PreviewSheetPages&)> delivered)
    : deliver_(std::move(delivered)),
      stop_(std::make_shared<platform::StopSignal>()),
      source_(std::make_unique<PreviewSource>(stop_)) {}

PreviewRenderer::~PreviewRenderer() {
  // The signal has to come before the worker's end, which waits for the running job and would
  // otherwise sit through the whole drawing.
  stop_->stop();
  worker_.reset();
}

void PreviewRenderer::request(const std::string& path, const std::string& ranges, int sheet,
                              int numberUp, QSize box) {
  {
    const std::lock_guard lock(mutex_);
    pending_ = Request{path, ranges, sheet, numberUp, box, ++requested_};
  }
  if (!worker_) worker_ = std::make_unique<platform::SerialWorker>();
  auto drawn = std::make_shared<std::optional<Drawn>>();
  worker_->post([this, drawn] { *drawn = work(); },
                [this, drawn] {
                  // A newer request took this one's place and was already
                  // drawn, or a newer page is on its way.
                  if (!*drawn || (*drawn)->generation < requested_) return;
                  // Set before the callback, so that busy() is already false inside it unless the
                  // callback asks for another sheet.
                  delivered_ = (*drawn)->generation;
                  deliver_((*drawn)->page);
                });
}

std::optional<PreviewRenderer::Drawn> PreviewRenderer::work() {
  std::optional<Request> request;
  {
    const std::lock_guard lock(mutex_);
    // The swap leaves the slot empty: after three quick requests the first job to run may draw the
    // third, and the others find nothing.
    request.swap(pending_);
  }
  if (!request) return std::nullopt;
  return Drawn{source_->renderSheet(request->path, request->ranges, request->sheet,
                                    request->numberUp, request->box),
               request->generation};
}

}  // namespace ZR_NS::host
