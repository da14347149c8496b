#include "host/window/paper_handling_pane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <cstring>

#include "host/cups/job_options.h"
#include "host/host_texts.h"
#include "host/script/outlets.h"
#include "host/window/job_options_pane.h"
#include "host/window/pane_widgets.h"
#include "platform/ui/control_hints.h"
#include "platform/ui/qt_text.h"

namespace ZR_NS::host {

namespace {

struct PageSetRow {
  HostText text;
  const char* ippValue;  // page-set
};

constexpr PageSetRow kPageSetTable[] = {
    {HostText::AllPagesSet, "all"},
    {HostText::OddPages, "odd"},
    {HostText::EvenPages, "even"},
};

// The multiple-document-handling values of collated and uncollated copies.
constexpr const char* kCollatedCopies = "separate-documents-collated-copies";
constexpr const char* kUncollatedCopies = "separate-documents-uncollated-copies";

// Fills the paper pop-up from the PPD's PageSize, else from the queue's
// media; answers the option the choice goes as.
std::string fillPaper(QComboBox* box, ppd_file_t* ppd, const QueueCapabilities* caps) {
  if (ppd_option_t* sizes = ppd ? ppdFindOption(ppd, kPageSizeKeyword) : nullptr) {
    for (int i = 0; i < sizes->num_choices; ++i) {
      const ppd_choice_t& c = sizes->choices[i];
      addValueItem(box, platform::toQt(*c.text ? c.text : c.choice), c.choice);
    }
    selectValue(box, sizes->defchoice);
    return box->count() > 0 ? kPageSizeKeyword : "";
  }
  if (!caps || caps->media.empty()) return {};
  for (const auto& media : caps->media) addValueItem(box, platform::toQt(media), media);
  selectValue(box, caps->mediaDefault);
  return kMediaOption;
}

// The PPD's default of a True/False or Normal/Reverse option.
bool ppdDefaultIs(ppd_file_t* ppd, const char* keyword, const char* choice, bool otherwise) {
  ppd_option_t* option = ppd ? ppdFindOption(ppd, keyword) : nullptr;
  return option ? std::strcmp(option->defchoice, choice) == 0 : otherwise;
}

}  // namespace

PaperHandlingPane::PaperHandlingPane(QWidget* parent) : QWidget(parent) {
  setObjectName(kPaperHandlingPaneName);
  collate_ = named(new QCheckBox(hostText(HostText::CollateCheck)), kCollateOutlet);
  reverse_ = named(new QCheckBox(hostText(HostText::ReverseCheck)), kReverseOutlet);
  pageSet_ = named(new QComboBox, kPageSetOutlet);
  for (const auto& row : kPageSetTable) addValueItem(pageSet_, hostText(row.text), row.ippValue);
  fitToPage_ = named(new QCheckBox(hostText(HostText::FitToPageCheck)), kFitToPageOutlet);
  paper_ = named(new QComboBox, kPaperSizeOutlet);
  auto* form = new QFormLayout(this);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form->addRow(collate_);
  form->addRow(reverse_);
  form->addRow(labelFor(hostText(HostText::PageSetLabel), pageSet_), pageSet_);
  form->addRow(fitToPage_);
  form->addRow(labelFor(hostText(HostText::PaperLabel), paper_), paper_);
  configure(nullptr, nullptr);
}

void PaperHandlingPane::configure(ppd_file_t* ppd, const QueueCapabilities* caps) {
  collateOption_ = ppd && ppdFindOption(ppd, kCollateKeyword) ? kCollateKeyword : "";
  // As CUPS prints copies unless told otherwise: uncollated.
  collate_->setChecked(ppdDefaultIs(ppd, kCollateKeyword, "True", false));
  reverse_->setChecked(ppdDefaultIs(ppd, kOutputOrderKeyword, "Reverse", false));
  pageSet_->setCurrentIndex(0);
  fitToPage_->setChecked(false);
  paper_->clear();
  paperOption_ = fillPaper(paper_, ppd, caps);
  paper_->setEnabled(!paperOption_.empty());
}

void PaperHandlingPane::applyDefaults(const JobOptions& saved) {
  for (const auto& [name, value] : saved) {
    if (name == kDocumentHandlingOption) {
      if (value == kCollatedCopies) collate_->setChecked(true);
      if (value == kUncollatedCopies) collate_->setChecked(false);
    } else if (!collateOption_.empty() && name == collateOption_) {
      collate_->setChecked(value == "True");
    } else if (name == kOutputOrderOption) {
      reverse_->setChecked(value == "reverse");
    } else if (!paperOption_.empty() && name == paperOption_) {
      const int at = paper_->findData(platform::toQt(value), kValueRole);
      if (at >= 0) paper_->setCurrentIndex(at);
    }
  }
}

void PaperHandlingPane::allowReverse(bool allowed, const QString& why) {
  reverseAllowed_ = allowed;
  reverse_->setEnabled(allowed);
  // Beside a conflict's text, which the other pane's check may set.
  platform::View view(reverse_);
  platform::setDisabledReason(&view, allowed ? std::string() : platform::fromQt(why));
}

void PaperHandlingPane::allowPageSet(bool allowed, const QString& why) {
  pageSetAllowed_ = allowed;
  pageSet_->setEnabled(allowed);
  platform::View view(pageSet_);
  platform::setDisabledReason(&view, allowed ? std::string() : platform::fromQt(why));
}

void PaperHandlingPane::addJobOptions(JobOptions* out) const {
  const bool collate = collate_->isChecked();
  // The standard option for any queue, and the PPD's own where it has one.
  setJobOption(out, kDocumentHandlingOption, collate ? kCollatedCopies : kUncollatedCopies);
  if (!collateOption_.empty()) setJobOption(out, collateOption_, collate ? "True" : "False");
  const bool reverse = reverseAllowed_ && reverse_->isChecked();
  setJobOption(out, kOutputOrderOption, reverse ? "reverse" : "normal");
  setJobOption(out, kPageSetOption, pageSetAllowed_ ? currentValue(pageSet_) : "all");
  setJobOption(out, kFitToPageOption, fitToPage_->isChecked() ? "true" : "false");
  if (!paperOption_.empty() && paper_->currentIndex() >= 0) {
    setJobOption(out, paperOption_, currentValue(paper_));
  }
}

}  // namespace ZR_NS::host
