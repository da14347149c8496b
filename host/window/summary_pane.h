// The Summary pane: every pane's settings, the main part's copies and
// pages first, then each host pane's controls in reading order and each
// panel's summary lines in its display order, every item once.
#pragma once

#include <QString>
#include <QTreeWidget>
#include <utility>
#include <vector>

#include "host/panel_host.h"

namespace ZR_NS::host {

struct SummaryGroup {
  QString title;
  std::vector<std::pair<QString, QString>> rows;
};

// The rows of a host pane: each labelled control (label text, shown
// value) and each check box (its text, On or Off), in reading order.
std::vector<std::pair<QString, QString>> paneSummaryRows(const QWidget* pane);

// A panel's summary lines in its display order, a name listed twice shown once.
std::vector<std::pair<QString, QString>> panelSummaryRows(platform::PDEPanel* panel);

// Two lists side by side, so that each shows all its lines: the job's
// options (the main part and the host's panes) and the panels' settings.
class SummaryPane : public QWidget {
 public:
  explicit SummaryPane(QWidget* parent = nullptr);
  void showGroups(const std::vector<SummaryGroup>& job, const std::vector<SummaryGroup>& panels);
  // The height that shows every line of both lists; where the window gives
  // less, they scroll.
  int wholeHeight() const;
  QTreeWidget* jobList() const { return job_; }
  QTreeWidget* panelList() const { return panels_; }

 private:
  QTreeWidget* job_;
  QTreeWidget* panels_;
};
}  // namespace ZR_NS::host
