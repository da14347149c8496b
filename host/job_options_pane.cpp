/*
 * Builds the controls for copies, pages, paper, two-sided printing and orientation, and turns
 * their state into job options. configure() refills them for a printer and records in paperOption_
 * and sidesOption_ the name each choice is sent under, which differs between a PPD and a queue.
 * jobOptions() reads those names back, and an empty one means that the option is not sent. The
 * page range is checked three times with checkPageRanges(): while typing, for the field's colour
 * and tool tip, and before a job.
 */
#include "job_options_pane.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QValidator>
#include <limits>
#include <string_view>

#include "host_texts.h"
#include "page_ranges.h"
#include "platform/qt_text.h"

namespace ZR_NS::host {

namespace {

using platform::fromQt;
using platform::toQt;

constexpr int kMaxCopies = 999;
// QComboBox::addItem() stores its data under Qt::UserRole, so this has to stay the same role or
// findData() and currentData() would miss the values.
constexpr int kValueRole = Qt::UserRole;
// Shown while the typed range cannot be printed yet.
constexpr const char* kUnfinishedRangeStyle = "QLineEdit { color: #b00020; }";

struct SidesRow {
  HostText text;
  const char* ppdChoice;  // the PPD's Duplex choice
  const char* ippValue;   // the queue's sides keyword
};

// The pop-up lists the ways in this order, and fillSides() falls back on the first row, so
// one-sided has to stay first.
constexpr SidesRow kSidesTable[] = {
    {HostText::OneSided, "None", "one-sided"},
    {HostText::LongEdge, "DuplexNoTumble", "two-sided-long-edge"},
    {HostText::ShortEdge, "DuplexTumble", "two-sided-short-edge"},
};

struct OrientationRow {
  HostText text;
  const char* ippValue;  // orientation-requested: 3 portrait, 4 landscape
};

// configure() selects index 0, so the first row is the default for every printer.
constexpr OrientationRow kOrientationTable[] = {
    {HostText::Portrait, "3"},
    {HostText::Landscape, "4"},
};

// Lets through what could still become a range list; keys of any other
// character are refused as they are typed.
class PageRangeValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Intermediate keeps the text in the field although it cannot be printed yet, while Invalid
  // refuses the edit. Unfinished text can therefore remain in the field, which is why jobOptions()
  // checks again. The normalized form is dropped here and the input is left as typed.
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

// A text of 40 characters is quoted whole; one of 41 gives its first 40 and an ellipsis.
std::string quotedStart(const QString& text) {
  if (text.size() <= kLongestQuote) return fromQt(text);
  return fromQt(text.left(kLongestQuote)) + "…";
}

// Returns the widget it was given, typed as before, so that a new control can be named and
// assigned in one expression.
template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

void addItem(QComboBox* box, const QString& text, const std::string& value) {
  box->addItem(text, toQt(value));
}

// A default that is not among the items falls back to the first one; an empty box gets -1, no
// selection.
void selectValue(QComboBox* box, const std::string& value) {
  const int at = box->findData(toQt(value), kValueRole);
  box->setCurrentIndex(at >= 0 ? at : (box->count() > 0 ? 0 : -1));
}

// Fills the paper pop-up from the PPD's PageSize, else from the queue's
// media; answers the option the choice goes as.
std::string fillPaper(QComboBox* box, ppd_file_t* ppd, const QueueCapabilities* caps) {
  // A PPD with PageSize settles the matter: the queue's media are not consulted, even if the
  // option has no choices.
  if (ppd_option_t* sizes = ppd ? ppdFindOption(ppd, kPageSizeKeyword) : nullptr) {
    for (int i = 0; i < sizes->num_choices; ++i) {
      const ppd_choice_t& c = sizes->choices[i];
      // The readable text is shown, or the keyword when the PPD gives none; the keyword is what
      // the job carries.
      addItem(box, toQt(*c.text ? c.text : c.choice), c.choice);
    }
    selectValue(box, sizes->defchoice);
    return box->count() > 0 ? kPageSizeKeyword : "";
  }
  if (!caps || caps->media.empty()) return {};
  for (const auto& media : caps->media) addItem(box, toQt(media), media);
  selectValue(box, caps->mediaDefault);
  return kMediaOption;
}

// Fills the two-sided pop-up with the known ways the PPD's Duplex, else the
// queue's sides-supported, allows; answers the option, "" when only
// one-sided printing is possible.
std::string fillSides(QComboBox* box, ppd_file_t* ppd, const QueueCapabilities* caps) {
  if (ppd_option_t* duplex = ppd ? ppdFindOption(ppd, kDuplexKeyword) : nullptr) {
    for (const auto& row : kSidesTable) {
      // Only the three known choices are offered; any other Duplex choice in the PPD is left out.
      if (ppdFindChoice(duplex, row.ppdChoice)) addItem(box, hostText(row.text), row.ppdChoice);
    }
    selectValue(box, duplex->defchoice);
    if (box->count() > 1) return kDuplexKeyword;
  } else if (caps) {
    for (const auto& row : kSidesTable) {
      // The table drives the outer loop, so the pop-up keeps its order whatever order the queue
      // reports.
      for (const auto& offered : caps->sides) {
        if (offered == row.ippValue) addItem(box, hostText(row.text), row.ippValue);
      }
    }
    selectValue(box, caps->sidesDefault);
    if (box->count() > 1) return kSidesOption;
  }
  // One way or none is no choice. If a PPD's Duplex has only "None", the box held one item; it is
  // replaced by a plain one-sided entry, and the empty answer makes configure() disable the box
  // and jobOptions() send nothing.
  box->clear();
  addItem(box, hostText(kSidesTable[0].text), "");
  return {};
}

}  // namespace

// An existing entry is changed in place and keeps its position; a new name goes to the end.
void setJobOption(JobOptions* options, const std::string& name, const std::string& value) {
  for (auto& [key, old] : *options) {
    if (key == name) {
      old = value;
      return;
    }
  }
  options->emplace_back(name, value);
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
  paper_ = named(new QComboBox, kPaperSizeOutlet);
  duplex_ = named(new QComboBox, kDuplexOutlet);
  orientation_ = named(new QComboBox, kOrientationOutlet);
  for (const auto& row : kOrientationTable) addItem(orientation_, hostText(row.text), row.ippValue);

  // The controls were created without a parent; adding them to this pane's grid makes them its
  // children, so they are deleted with it.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  auto label = [](HostText text, const char* name, QWidget* buddy) {
    auto* l = named(new QLabel(hostText(text)), name);
    // The buddy is what gives the label's mnemonic its effect: the key moves the focus to the
    // control.
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label(HostText::CopiesLabel, "pdehost_copiesLabel", copies_), 0, 0);
  grid->addWidget(copies_, 0, 1);
  grid->addWidget(label(HostText::PagesLabel, "pdehost_pagesLabel", pages_), 0, 2);
  grid->addWidget(pages_, 0, 3);
  grid->addWidget(label(HostText::PaperLabel, "pdehost_paperSizeLabel", paper_), 1, 0);
  grid->addWidget(paper_, 1, 1);
  grid->addWidget(label(HostText::TwoSidedLabel, "pdehost_duplexLabel", duplex_), 1, 2);
  grid->addWidget(duplex_, 1, 3);
  grid->addWidget(label(HostText::OrientationLabel, "pdehost_orientationLabel", orientation_), 2,
                  0);
  grid->addWidget(orientation_, 2, 1);
  grid->setColumnStretch(3, 1);

  // textChanged also fires when a program sets the text, so a range set by a script is checked
  // like a typed one.
  connect(pages_, &QLineEdit::textChanged, this, [this] { pagesEdited(); });
  // Starts with no printer: paper and two-sided are disabled until configure() is called with one.
  configure(nullptr, std::nullopt);
}

void JobOptionsPane::configure(ppd_file_t* ppd, const std::optional<std::string>& queue) {
  copies_->setValue(1);
  pages_->clear();
  orientation_->setCurrentIndex(0);
  // The fill functions append, so the previous printer's items have to go first.
  paper_->clear();
  duplex_->clear();
  // A queue's attributes are asked only when its PPD does not answer.
  std::optional<QueueCapabilities> caps;
  // Both options are needed to skip the query: with PageSize but no Duplex in the PPD, the queue
  // is still asked, and only its sides are used.
  const bool ppdAnswers =
      ppd && ppdFindOption(ppd, kPageSizeKeyword) && ppdFindOption(ppd, kDuplexKeyword);
  if (queue && !ppdAnswers) caps = queueCapabilities(*queue);
  const QueueCapabilities* offered = caps ? &*caps : nullptr;
  paperOption_ = fillPaper(paper_, ppd, offered);
  sidesOption_ = fillSides(duplex_, ppd, offered);
  paper_->setEnabled(!paperOption_.empty());
  duplex_->setEnabled(!sidesOption_.empty());
}

// Only marks the field, with the reason as its tool tip; it is jobOptions() that holds back the
// job.
void JobOptionsPane::pagesEdited() {
  std::string normalized, problem;
  const bool ready =
      checkPageRanges(fromQt(pages_->text()), &normalized, &problem) == PageRangeCheck::Acceptable;
  pages_->setStyleSheet(ready ? QString() : QString::fromLatin1(kUnfinishedRangeStyle));
  pages_->setToolTip(ready ? QString() : toQt(problem));
}

bool JobOptionsPane::jobOptions(JobOptions* out, std::string* error) const {
  const std::string typed = fromQt(pages_->text());
  std::string ranges, problem;
  // Checked before anything is set, so a failure leaves *out untouched.
  if (checkPageRanges(typed, &ranges, &problem) != PageRangeCheck::Acceptable) {
    *error = hostTextUtf8(HostText::BadPageRange, quotedStart(pages_->text()), problem);
    return false;
  }
  setJobOption(out, kCopiesOption, std::to_string(copies_->value()));
  // The normalized ranges are sent, not the text as typed; an empty result means all pages.
  if (!ranges.empty()) setJobOption(out, kPageRangesOption, ranges);
  if (!paperOption_.empty() && paper_->currentIndex() >= 0) {
    setJobOption(out, paperOption_, fromQt(paper_->currentData(kValueRole).toString()));
  }
  // Long edge goes as Duplex=DuplexNoTumble when the PPD offered it and as
  // sides=two-sided-long-edge when the queue did, since name and value come from the same source.
  if (!sidesOption_.empty() && duplex_->currentIndex() >= 0) {
    setJobOption(out, sidesOption_, fromQt(duplex_->currentData(kValueRole).toString()));
  }
  setJobOption(out, kOrientationOption, fromQt(orientation_->currentData(kValueRole).toString()));
  return true;
}

}  // namespace ZR_NS::host
