// The scripted session: the steps of `run`, parsed up front from the step
// table, delivered one by one through the event loop so that a step that
// opens a modal window leaves the later steps to run inside its loop.
#pragma once

#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

#include "host/panel_host.h"
#include "host/window/job_options_pane.h"
#include "host/window/panel_frame.h"

namespace ZR_NS::host {

struct StepRow;

struct ParsedStep {
  const StepRow* row = nullptr;
  std::vector<std::string> args;
  std::string text;  // the step as given
};

// Parses every step; false with a message naming the first unknown or
// malformed step (nothing is run then).
bool parseSteps(const std::vector<std::string>& steps, std::vector<ParsedStep>* parsed,
                std::string* error);

class ScriptRunner : public QObject {
 public:
  // window: the session's window, which holds the frame and the job
  // options; a screenshot shows the frame (the panel) when no modal window
  // is open, unless setScreenshotTarget names another widget.
  ScriptRunner(PanelHost* panels, PanelFrame* frame, JobOptionsPane* jobOptions, QWidget* window,
               std::vector<ParsedStep> steps);

  // Delivers the first step; when the last one is done, or one fails, the
  // event loops are left.
  void start();
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  // The reports of the steps, one JSON document per line.
  const std::string& output() const { return output_; }
  // Reports the summary as "name: value" lines instead of JSON.
  void setSummaryAsText(bool text) { summaryAsText_ = text; }

  // For the step handlers.
  PanelHost* panels() const { return panels_; }
  platform::PDEPanel* panel() const { return panels_->panel(0); }
  PanelFrame* frame() const { return frame_; }
  JobOptionsPane* jobOptions() const { return jobOptions_; }
  QWidget* screenshotTarget() const { return screenshotTarget_; }
  void setScreenshotTarget(QWidget* w) { screenshotTarget_ = w; }
  QWidget* window() const { return window_; }
  QWidget* panelView() const { return panelView_; }
  void setPanelView(QWidget* w) { panelView_ = w; }
  bool summaryAsText() const { return summaryAsText_; }
  void report(const std::string& line) { output_ += line + "\n"; }
  // The last job a step printed, 0 when none.
  int printedJob() const { return printedJob_; }
  void notePrinted(int job) { printedJob_ = job; }

 private:
  void pump();
  void finish(bool failed, const std::string& error);

  PanelHost* panels_;
  PanelFrame* frame_;
  JobOptionsPane* jobOptions_;
  QWidget* window_;
  QWidget* screenshotTarget_;
  QWidget* panelView_ = nullptr;
  std::vector<ParsedStep> steps_;
  size_t next_ = 0;
  // The modal windows open when each running step began, innermost step
  // last.
  std::vector<std::vector<QPointer<QWidget>>> running_;
  bool finished_ = false;
  bool failed_ = false;
  bool summaryAsText_ = false;
  int printedJob_ = 0;
  std::string error_;
  std::string output_;
};

}  // namespace ZR_NS::host
