/*
 * Offers collating, reverse order, page set, fit to page, paper, priority and hold time, and turns
 * them into job options. configure sets everything back to the printer's defaults and rebuilds the
 * rows that depend on the PPD; applyDefaults then lays saved options over that, so it has to come
 * second. collateOption_ and paperOption_ hold the option names the current printer takes, empty
 * where it has none, and both applyDefaults and addJobOptions go by them. The file kind acts
 * through allowReverse and allowPageSet, whose flags addJobOptions checks before it uses those two
 * controls.
 */
#include "host/window/paper_handling_pane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstring>

#include "host/cups/job_options.h"
#include "host/host_texts.h"
#include "host/script/outlets.h"
#include "host/window/job_options_pane.h"
#include "host/window/pane_widgets.h"
#include "host/window/printer_features_pane.h"
#include "platform/ui/control_hints.h"
#include "platform/ui/qt_text.h"

namespace ZR_NS::host {

namespace {

struct PageSetRow {
  HostText text;
  const char* ippValue;  // page-set
};

// The first row is what configure resets to, and its value is also what addJobOptions sends while
// the page set is not allowed.
constexpr PageSetRow kPageSetTable[] = {
    {HostText::AllPagesSet, "all"},
    {HostText::OddPages, "odd"},
    {HostText::EvenPages, "even"},
};

// The PPD options a user looks for beside the paper size, with the pane's
// own labels.
struct PaperFeatureRow {
  const char* keyword;
  HostText label;
};

// The order here is the order of the rows in the form and of the Tab key through them.
constexpr PaperFeatureRow kPaperFeatureTable[] = {
    {kMediaTypeKeyword, HostText::PaperTypeLabel},
    {kInputSlotKeyword, HostText::PaperSourceLabel},
    {kOutputBinKeyword, HostText::OutputBinLabel},
};

// job-priority: IPP's range and the scheduler's default, which is not sent.
constexpr int kLeastPriority = 1;
constexpr int kMostPriority = 100;
constexpr int kUsualPriority = 50;

struct HoldRow {
  HostText text;
  const char* ippValue;  // job-hold-until; empty: the time typed
};

// Row positions matter: the first is the reset choice and is not sent, and kHoldAtTimeIndex must
// point at the row with the empty value.
constexpr HoldRow kHoldTable[] = {
    {HostText::HoldNone, "no-hold"},
    {HostText::HoldUntilTime, ""},
    {HostText::HoldIndefinite, "indefinite"},
};
constexpr int kHoldAtTimeIndex = 1;

// A time of day as typed: 9:30, 09:30, 22:05.
constexpr const char* kTimeOfDayPattern = "^([01]?[0-9]|2[0-3]):[0-5][0-9]$";

// The scheduler holds until a time of day in UTC; the user types local time.
std::string utcTimeOfDay(const QString& typed) {
  const QTime local = QTime::fromString(typed, QStringLiteral("H:mm"));
  // An empty answer means the text is no time of day; addJobOptions turns it into an error.
  if (!local.isValid()) return {};
  // Today's date decides which UTC offset applies, summer time included. Two hours ahead of UTC,
  // 9:30 becomes 07:30 and 0:30 becomes 22:30; the change of day is dropped with the date.
  const QDateTime at(QDate::currentDate(), local);
  return platform::fromQt(at.toUTC().time().toString(QStringLiteral("HH:mm")));
}

// The multiple-document-handling values of collated and uncollated copies.
constexpr const char* kCollatedCopies = "separate-documents-collated-copies";
constexpr const char* kUncollatedCopies = "separate-documents-uncollated-copies";

// Fills the paper pop-up from the PPD's PageSize, else from the queue's
// media; answers the option the choice goes as.
std::string fillPaper(QComboBox* box, ppd_file_t* ppd, const QueueCapabilities* caps) {
  // A PPD with PageSize is the sole source, and the queue's media are not mixed in, because the
  // values have to fit the one option name answered.
  if (ppd_option_t* sizes = ppd ? ppdFindOption(ppd, kPageSizeKeyword) : nullptr) {
    for (int i = 0; i < sizes->num_choices; ++i) {
      const ppd_choice_t& c = sizes->choices[i];
      // A choice without a readable text is shown by its keyword; the keyword is what the job gets
      // either way.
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
  // The default given by the caller counts both without a PPD and with a PPD that lacks the
  // option.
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
  auto* all = new QVBoxLayout(this);
  // Kept as a member because configure adds and removes rows in it for each printer.
  form_ = new QFormLayout;
  form_->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form_->addRow(collate_);
  form_->addRow(reverse_);
  form_->addRow(labelFor(hostText(HostText::PageSetLabel), pageSet_), pageSet_);
  form_->addRow(fitToPage_);
  form_->addRow(labelFor(hostText(HostText::PaperLabel), paper_), paper_);
  all->addLayout(form_);

  auto* advanced = named(new QGroupBox(hostText(HostText::AdvancedGroup)), "pdehost_advanced");
  auto* advancedForm = new QFormLayout(advanced);
  advancedForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  priority_ = named(new QSpinBox, kJobPriorityOutlet);
  priority_->setRange(kLeastPriority, kMostPriority);
  advancedForm->addRow(labelFor(hostText(HostText::JobPriorityLabel), priority_), priority_);
  hold_ = named(new QComboBox, kHoldOutlet);
  for (const auto& row : kHoldTable) addValueItem(hold_, hostText(row.text), row.ippValue);
  holdTime_ = named(new QLineEdit, kHoldTimeOutlet);
  holdTime_->setPlaceholderText(hostText(HostText::HoldTimeExample));
  holdTime_->setAccessibleName(hostText(HostText::HoldTimeName));
  holdTime_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QString::fromLatin1(kTimeOfDayPattern)), holdTime_));
  // The longest time the pattern takes, such as 22:05, has five characters.
  holdTime_->setMaxLength(5);
  auto* holdRow = new QHBoxLayout;
  holdRow->addWidget(hold_);
  holdRow->addWidget(holdTime_);
  advancedForm->addRow(labelFor(hostText(HostText::HoldLabel), hold_), holdRow);
  // The time can be typed only while the row that needs it is chosen; another choice disables the
  // field but keeps its text.
  connect(hold_, &QComboBox::currentIndexChanged, holdTime_,
          [this](int i) { holdTime_->setEnabled(i == kHoldAtTimeIndex); });
  all->addWidget(advanced);
  all->addStretch(1);
  configure(nullptr, nullptr);
}

void PaperHandlingPane::configure(ppd_file_t* ppd, const QueueCapabilities* caps,
                                  const std::set<std::string>& panelKeywords) {
  collateOption_ = ppd && ppdFindOption(ppd, kCollateKeyword) ? kCollateKeyword : "";
  // As CUPS prints copies unless told otherwise: uncollated.
  collate_->setChecked(ppdDefaultIs(ppd, kCollateKeyword, "True", false));
  reverse_->setChecked(ppdDefaultIs(ppd, kOutputOrderKeyword, "Reverse", false));
  pageSet_->setCurrentIndex(0);
  fitToPage_->setChecked(false);
  paper_->clear();
  paperOption_ = fillPaper(paper_, ppd, caps);
  paper_->setEnabled(!paperOption_.empty());
  // removeRow deletes the label and the pop-up with the row, so the pointers in ppdPopups_ are
  // dead after this loop and the list has to be cleared before anything reads it.
  for (const auto& [keyword, box] : ppdPopups_) form_->removeRow(box);
  ppdPopups_.clear();
  for (const auto& row : kPaperFeatureTable) {
    ppd_option_t* option = ppd ? ppdFindOption(ppd, row.keyword) : nullptr;
    // A keyword that a panel binds gets no row here, so that one option is not set from two
    // places.
    if (!option || option->num_choices < 1 || panelKeywords.count(row.keyword)) continue;
    auto* box = new QComboBox;
    box->setObjectName(platform::toQt(std::string(kFeatureOutletPrefix) + row.keyword));
    for (int c = 0; c < option->num_choices; ++c) {
      const ppd_choice_t& choice = option->choices[c];
      addValueItem(box, platform::toQt(*choice.text ? choice.text : choice.choice), choice.choice);
    }
    selectValue(box, option->defchoice);
    form_->addRow(labelFor(hostText(row.label), box), box);
    ppdPopups_.emplace_back(row.keyword, box);
  }
  // The new rows sit above the Advanced part in the reading order too.
  QWidget* before = paper_;
  for (const auto& [keyword, box] : ppdPopups_) {
    // Each call places one widget right after the one before it, so the chain must be built in
    // reading order: paper, the new pop-ups, priority, hold, hold time.
    QWidget::setTabOrder(before, box);
    before = box;
  }
  for (QWidget* next : {static_cast<QWidget*>(priority_), static_cast<QWidget*>(hold_),
                        static_cast<QWidget*>(holdTime_)}) {
    QWidget::setTabOrder(before, next);
    before = next;
  }
  priority_->setValue(kUsualPriority);
  hold_->setCurrentIndex(0);
  holdTime_->clear();
  // Needed besides the signal handler, which does not run when the hold pop-up was already at
  // index 0.
  holdTime_->setEnabled(false);
}

// The standard option and the PPD's Collate both set the one check box, so when both were saved
// the later in the list wins. An unknown value of the standard option changes nothing, while for
// Collate and the output order any value but True or reverse clears the box.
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
      // A saved size that this printer does not offer leaves the PPD's or the queue's default
      // selected.
      if (at >= 0) paper_->setCurrentIndex(at);
    }
  }
}

void PaperHandlingPane::allowReverse(bool allowed, const QString& why) {
  // The tick itself is left alone, so it counts again once reverse order is allowed; until then
  // the flag makes addJobOptions send normal.
  reverseAllowed_ = allowed;
  reverse_->setEnabled(allowed);
  // Beside a conflict's text, which the other pane's check may set.
  platform::View view(reverse_);
  platform::setDisabledReason(&view, allowed ? std::string() : platform::fromQt(why));
}

void PaperHandlingPane::allowPageSet(bool allowed, const QString& why) {
  // As with reverse order, the chosen item survives, and all is sent while the flag is off.
  pageSetAllowed_ = allowed;
  pageSet_->setEnabled(allowed);
  platform::View view(pageSet_);
  platform::setDisabledReason(&view, allowed ? std::string() : platform::fromQt(why));
}

// The hold time is the one thing that can fail, and it is checked near the end: on false, *out
// already holds the options set before it and *error the message.
bool PaperHandlingPane::addJobOptions(JobOptions* out, std::string* error) const {
  const bool collate = collate_->isChecked();
  // The standard option for any queue, and the PPD's own where it has one.
  setJobOption(out, kDocumentHandlingOption, collate ? kCollatedCopies : kUncollatedCopies);
  // Both options come from the same check box, so a queue that reads either one gets the same
  // answer.
  if (!collateOption_.empty()) setJobOption(out, collateOption_, collate ? "True" : "False");
  const bool reverse = reverseAllowed_ && reverse_->isChecked();
  setJobOption(out, kOutputOrderOption, reverse ? "reverse" : "normal");
  setJobOption(out, kPageSetOption, pageSetAllowed_ ? currentValue(pageSet_) : "all");
  setJobOption(out, kFitToPageOption, fitToPage_->isChecked() ? "true" : "false");
  // Without a current item the value would be empty, so the paper option is then left out.
  if (!paperOption_.empty() && paper_->currentIndex() >= 0) {
    setJobOption(out, paperOption_, currentValue(paper_));
  }
  // The PPD options go with Printer Features', which mark their conflicts.
  if (priority_->value() != kUsualPriority) {
    setJobOption(out, kJobPriorityOption, std::to_string(priority_->value()));
  }
  std::string hold = currentValue(hold_);
  if (hold_->currentIndex() == kHoldAtTimeIndex) {
    // A half-typed 9:3 does not match the pattern and ends as an empty hold, just like an empty
    // field, so the job is refused rather than sent without the hold.
    hold = holdTime_->hasAcceptableInput() ? utcTimeOfDay(holdTime_->text()) : std::string();
    if (hold.empty()) {
      *error = hostTextUtf8(HostText::HoldTimeMissing, platform::fromQt(holdTime_->text()));
      return false;
    }
  }
  // no-hold is left out of the job; indefinite or a converted time such as 07:30 is sent.
  if (hold != kHoldTable[0].ippValue) setJobOption(out, kHoldUntilOption, hold);
  return true;
}

}  // namespace ZR_NS::host
