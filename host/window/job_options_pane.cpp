#include "host/window/job_options_pane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QValidator>
#include <algorithm>
#include <charconv>
#include <limits>

#include "host/cups/job_options.h"
#include "host/cups/lpoptions.h"
#include "host/host_texts.h"
#include "host/window/page_ranges.h"
#include "host/window/pane_widgets.h"
#include "platform/ui/qt_text.h"

namespace ZR_NS::host {

namespace {

using platform::fromQt;
using platform::toQt;

constexpr int kMaxCopies = 999;
// Shown while the typed range cannot be printed yet.
constexpr const char* kUnfinishedRangeStyle = "QLineEdit { color: #b00020; }";

// Lets through what could still become a range list; keys of any other
// character are refused as they are typed.
class PageRangeValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    std::string normalized, problem;
    switch (checkPageRanges(fromQt(input), &normalized, &problem)) {
      case PageRangeCheck::Acceptable:
        return Acceptable;
      case PageRangeCheck::Incomplete:
      case PageRangeCheck::TooLong:  // kept whole and shown why, never cut
        return Intermediate;
      case PageRangeCheck::Invalid:
        break;
    }
    return Invalid;
  }
};

// Of a text quoted in a message, the start; an over-long one would bury
// the reason.
constexpr qsizetype kLongestQuote = 40;

std::string quotedStart(const QString& text) {
  if (text.size() <= kLongestQuote) return fromQt(text);
  return fromQt(text.left(kLongestQuote)) + "…";
}

bool toInt(const std::string& s, int* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end;
}

}  // namespace

const std::set<std::string>& hostBoundKeywords() {
  static const std::set<std::string> kBound{
      kPageSizeKeyword,    kPageRegionKeyword, kDuplexKeyword,    kCollateKeyword,
      kOutputOrderKeyword, kMediaTypeKeyword,  kInputSlotKeyword, kOutputBinKeyword};
  return kBound;
}

std::set<std::string> panelKeywords(PanelHost& panels) {
  std::set<std::string> keys;
  for (const auto& panel : panels.panels()) {
    for (const auto& key : panel->supportedPPDOptionKeys()) keys.insert(key);
  }
  return keys;
}

JobOptionsPane::JobOptionsPane(QWidget* parent) : QWidget(parent) {
  setObjectName(kJobOptionsRootName);
  copies_ = named(new QSpinBox, kCopiesOutlet);
  copies_->setRange(1, kMaxCopies);
  pages_ = named(new QLineEdit, kPagesOutlet);
  pages_->setPlaceholderText(hostText(HostText::AllPages));
  pages_->setValidator(new PageRangeValidator(pages_));
  // Qt's own limit cuts a longer paste without a word; the validator says
  // why a text is too long instead.
  pages_->setMaxLength(std::numeric_limits<int>::max());
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(labelFor(hostText(HostText::CopiesLabel), copies_));
  row->addWidget(copies_);
  row->addSpacing(12);
  row->addWidget(labelFor(hostText(HostText::PagesLabel), pages_));
  row->addWidget(pages_, 1);
  // Children until a window shows them in its pane stack; hidden meanwhile.
  layout_ = new LayoutPane(this);
  paperHandling_ = new PaperHandlingPane(this);
  features_ = new PrinterFeaturesPane(this);
  for (QWidget* pane : panes()) pane->hide();
  connect(pages_, &QLineEdit::textChanged, this, [this] { pagesEdited(); });
  connect(layout_->numberUpBox(), &QComboBox::currentIndexChanged, this,
          [this] { updatePageChoice(); });
  configure(nullptr, std::nullopt);
}

void JobOptionsPane::configure(ppd_file_t* ppd, const std::optional<std::string>& queue,
                               const std::set<std::string>& panelKeywords,
                               const QueueAnswers* fetched) {
  ppd_ = ppd;
  queue_ = queue;
  panelKeywords_ = panelKeywords;
  // The panes change as they are filled: no conflict is asked of a PPD
  // that may be gone (the last printer's) until all are filled.
  configuring_ = true;
  copies_->setValue(1);
  pages_->clear();
  // A queue's attributes are asked only when its PPD does not answer.
  std::optional<QueueCapabilities> caps;
  const bool ppdAnswers =
      ppd && ppdFindOption(ppd, kPageSizeKeyword) && ppdFindOption(ppd, kDuplexKeyword);
  if (queue && !ppdAnswers) {
    caps = fetched ? fetched->capabilities
                   : queueCapabilities(DestinationName::fromText(*queue).queue);
  }
  const QueueCapabilities* offered = caps ? &*caps : nullptr;
  layout_->configure(ppd, offered);
  paperHandling_->configure(ppd, offered, panelKeywords);
  std::set<std::string> bound = hostBoundKeywords();
  bound.insert(panelKeywords.begin(), panelKeywords.end());
  features_->configure(ppd, bound, paperHandling_->ppdPopups());
  watchChoices();
  // A queue starts from what was saved as its defaults.
  if (queue) {
    applyDefaults(readQueueOptions(DestinationName::fromText(*queue), defaultNames(), fetched));
  }
  configuring_ = false;
  refreshConflicts();
}

void JobOptionsPane::applyDefaults(const JobOptions& saved) {
  for (const auto& [name, value] : saved) {
    int copies = 0;
    if (name == kCopiesOption && toInt(value, &copies) && copies >= 1 && copies <= kMaxCopies) {
      copies_->setValue(copies);
    }
  }
  layout_->applyDefaults(saved);
  paperHandling_->applyDefaults(saved);
  features_->applyDefaults(saved);
}

JobOptions JobOptionsPane::defaultOptions() const {
  JobOptions all;
  std::string ignored;
  jobOptions(&all, &ignored);
  const std::vector<std::string> names = defaultNames();
  JobOptions out;
  for (auto& option : all) {
    if (std::find(names.begin(), names.end(), option.first) != names.end()) {
      out.push_back(std::move(option));
    }
  }
  return out;
}

std::vector<std::string> JobOptionsPane::defaultNames() const {
  std::vector<std::string> names{kCopiesOption,           kOrientationOption,
                                 kNumberUpOption,         kNumberUpLayoutOption,
                                 kDocumentHandlingOption, kOutputOrderOption};
  for (const std::string& option :
       {paperHandling_->paperOption(), layout_->sidesOption(), paperHandling_->collateOption()}) {
    if (!option.empty()) names.push_back(option);
  }
  for (const std::string& keyword : features_->keywords()) names.push_back(keyword);
  return names;
}

void JobOptionsPane::resetToDefaults() {
  configure(ppd_, queue_, panelKeywords_);
}

void JobOptionsPane::setPanelOptions(std::function<JobOptions()> panelOptions) {
  panelOptions_ = std::move(panelOptions);
}

void JobOptionsPane::refreshConflicts() {
  if (configuring_) return;
  JobOptions all = panelOptions_ ? panelOptions_() : JobOptions();
  std::string ignored;
  jobOptions(&all, &ignored);
  // The PPD options the Layout and Paper Handling panes show are marked
  // where they conflict with a feature, as the feature is.
  const std::pair<std::string, const char*> shownElsewhere[] = {
      {layout_->sidesOption(), kDuplexOutlet},
      {paperHandling_->paperOption(), kPaperSizeOutlet},
      {paperHandling_->collateOption(), kCollateOutlet},
      {kOutputOrderOption, kReverseOutlet},
  };
  std::vector<PrinterFeaturesPane::HostControl> controls;
  for (const auto& [option, outlet] : shownElsewhere) {
    // The panes may live in a window's place by now, not under this one.
    for (QWidget* pane : {static_cast<QWidget*>(layout_), static_cast<QWidget*>(paperHandling_)}) {
      QWidget* control = pane->findChild<QWidget*>(QLatin1String(outlet));
      if (!option.empty() && control) controls.push_back({option, control});
    }
  }
  features_->showConflicts(all, controls);
}

void JobOptionsPane::watchChoices() {
  // Printer Features are made anew for every printer; each control is
  // watched once.
  constexpr const char* kWatched = "pdehostWatched";
  for (QWidget* pane : panes()) {
    for (QComboBox* box : pane->findChildren<QComboBox*>()) {
      if (box->property(kWatched).toBool()) continue;
      box->setProperty(kWatched, true);
      connect(box, &QComboBox::currentIndexChanged, this, [this] { refreshConflicts(); });
    }
    for (QCheckBox* check : pane->findChildren<QCheckBox*>()) {
      if (check->property(kWatched).toBool()) continue;
      check->setProperty(kWatched, true);
      connect(check, &QCheckBox::toggled, this, [this] { refreshConflicts(); });
    }
  }
}

void JobOptionsPane::setFileKind(PrintFileKind kind) {
  if (kind == fileKind_) return;
  fileKind_ = kind;
  updatePageChoice();
}

bool JobOptionsPane::pageChoiceAllowed() const {
  return rangesHonoured(fileKind_, layout_->numberUp());
}

void JobOptionsPane::updatePageChoice() {
  const bool allowed = pageChoiceAllowed();
  const QString why = hostText(HostText::PageChoiceNeedsPdf);
  pages_->setEnabled(allowed);
  paperHandling_->allowReverse(allowed, why);
  paperHandling_->allowPageSet(pageSetHonoured(fileKind_, layout_->numberUp()),
                               allowed ? hostText(HostText::PageSetNeedsPdf) : why);
  if (allowed) {
    pagesEdited();
  } else {
    pages_->setToolTip(why);
  }
}

void JobOptionsPane::pagesEdited() {
  std::string normalized, problem;
  const bool ready =
      checkPageRanges(fromQt(pages_->text()), &normalized, &problem) == PageRangeCheck::Acceptable;
  pages_->setStyleSheet(ready ? QString() : QString::fromLatin1(kUnfinishedRangeStyle));
  pages_->setToolTip(ready ? QString() : toQt(problem));
}

bool JobOptionsPane::jobOptions(JobOptions* out, std::string* error) const {
  // A range that cannot apply to the file is not asked about.
  const std::string typed = pageChoiceAllowed() ? fromQt(pages_->text()) : std::string();
  std::string ranges, problem;
  if (checkPageRanges(typed, &ranges, &problem) != PageRangeCheck::Acceptable) {
    *error = hostTextUtf8(HostText::BadPageRange, quotedStart(pages_->text()), problem);
    return false;
  }
  setJobOption(out, kCopiesOption, std::to_string(copies_->value()));
  if (!ranges.empty()) setJobOption(out, kPageRangesOption, ranges);
  layout_->addJobOptions(out);
  if (!paperHandling_->addJobOptions(out, error)) return false;
  features_->addJobOptions(out);
  return true;
}

}  // namespace ZR_NS::host
