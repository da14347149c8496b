// The Printer Features pane: every PPD option that no panel and no other
// pane of the host binds, grouped as the PPD groups them, each a pop-up
// named dialog_feature_<Keyword>. For a printer of another model this is
// where its own options live. A choice that conflicts with another under the
// PPD's constraints is marked as the panel marks its controls.
#pragma once

#include <cups/ppd.h>

#include <QWidget>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/cups/cups_printers.h"

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace ZR_NS::platform {
class View;
}

namespace ZR_NS::host {

inline constexpr const char* kFeatureOutletPrefix = "dialog_feature_";

class PrinterFeaturesPane : public QWidget {
 public:
  explicit PrinterFeaturesPane(QWidget* parent = nullptr);
  ~PrinterFeaturesPane() override;
  // One pop-up per option of the PPD not among the bound keywords, at its
  // default choice. The adopted pop-ups of PPD options another pane shows
  // are handled as the pane's own: job options, defaults, conflicts.
  void configure(ppd_file_t* ppd, const std::set<std::string>& bound,
                 const std::vector<std::pair<std::string, QComboBox*>>& adopted = {});
  // Keyword=Choice for every option.
  void addJobOptions(JobOptions* out) const;
  // The choices a saved default sets back (an unknown choice is left alone).
  void applyDefaults(const JobOptions& saved);
  // A PPD option that another pane of the host shows (two-sided, paper
  // size, collate, reverse order), and its control.
  struct HostControl {
    std::string keyword;
    QWidget* control;
  };
  // Marks the options whose choice conflicts with the others' (the other
  // panes' and panels' options included), the host controls among them
  // too, and publishes each pair once on the pane as a panel does on its
  // view ("Paper Source: Manual Feed and Two-Sided: Long Edge").
  void showConflicts(const JobOptions& others, const std::vector<HostControl>& hostControls = {});
  // Gives every option's label a mnemonic letter of its own, none of the
  // taken ones (the main part's), in the form of the user's language: the
  // first free letter of its title (one already used where none is free),
  // or "用紙(&X)" in Japanese.
  void giveMnemonics(const QString& taken);
  // The keywords shown, in order, the adopted ones' first.
  std::vector<std::string> keywords() const;
  // Whether the pane shows an option of its own.
  bool hasOwnFeatures() const { return ownFeatures_ > 0; }

 private:
  struct Feature;
  ppd_file_t* ppd_ = nullptr;
  QWidget* content_ = nullptr;
  QVBoxLayout* layout_;
  std::vector<std::unique_ptr<Feature>> features_;
  size_t ownFeatures_ = 0;
};

}  // namespace ZR_NS::host
