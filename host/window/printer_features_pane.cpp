/*
 * Fills one list, features_, with pop-ups built from the PPD and pop-ups lent by other panes; job
 * options, saved defaults and conflict marking all walk that list. The choices live in the pop-ups
 * and are read afresh on each call, so there is no second copy to keep in step. configure may be
 * repeated, but it rebuilds the labels, so giveMnemonics has to follow it each time. showConflicts
 * marks the current choices in the PPD, asks libcups which of them clash, then puts the held marks
 * back.
 */
#include "host/window/printer_features_pane.h"

#include <strings.h>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "host/cups/job_options.h"
#include "host/host_texts.h"
#include "host/script/outlets.h"
#include "host/window/job_options_pane.h"
#include "host/window/pane_widgets.h"
#include "platform/ui/control_hints.h"
#include "platform/ui/mnemonics.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/widgets.h"

namespace ZR_NS::host {

namespace {

using platform::toQt;

// The option's title on its label, before the mnemonic is placed.
constexpr const char* kTitleProperty = "pdehostOptionTitle";

// libcups gathers every *JCLOpenUI option in a group of its own named
// "JCL", whatever group the PPD opened around it: a name for the library,
// not for the user.
constexpr const char* kLibraryJclGroup = "JCL";

// A JCL group to which the PPD gave a text of its own keeps it; only an empty text or the bare
// "JCL" becomes the general title.
QString groupTitle(const ppd_group_t& group) {
  if (std::strcmp(group.name, kLibraryJclGroup) == 0 &&
      (!*group.text || std::strcmp(group.text, kLibraryJclGroup) == 0)) {
    return hostText(HostText::GeneralGroup);
  }
  return toQt(*group.text ? group.text : group.name);
}

QString optionTitle(const ppd_option_t* option) {
  return toQt(*option->text ? option->text : option->keyword);
}

QString choiceTitle(const ppd_choice_t* choice) {
  return toQt(*choice->text ? choice->text : choice->choice);
}

// The marks of every option, put back after a conflict query: marking one
// option changes the marks of others (PageSize and PageRegion).
class HeldMarks {
 public:
  // The groups' arrays, not ppdFirstOption: the library's option iterator
  // is the one ppdFindMarkedChoice moves.
  explicit HeldMarks(ppd_file_t* ppd) : ppd_(ppd) {
    for (int g = 0; g < ppd->num_groups; ++g) hold(ppd->groups[g]);
  }
  ~HeldMarks() {
    for (const auto& [keyword, choice] : marks_) {
      ppdMarkOption(ppd_, keyword.c_str(), choice.c_str());
    }
  }
  HeldMarks(const HeldMarks&) = delete;
  HeldMarks& operator=(const HeldMarks&) = delete;

 private:
  void hold(const ppd_group_t& group) {
    for (int o = 0; o < group.num_options; ++o) {
      const char* keyword = group.options[o].keyword;
      if (ppd_choice_t* c = ppdFindMarkedChoice(ppd_, keyword))
        marks_.emplace_back(keyword, c->choice);
    }
    for (int s = 0; s < group.num_subgroups; ++s) hold(group.subgroups[s]);
  }

  ppd_file_t* ppd_;
  std::vector<std::pair<std::string, std::string>> marks_;
};

// "Title: Choice" of an option's choice, from the PPD's texts.
QString optionChoiceText(ppd_file_t* ppd, const std::string& keyword, const std::string& choice) {
  ppd_option_t* option = ppdFindOption(ppd, keyword.c_str());
  if (!option) return hostText(HostText::OptionChoice, toQt(keyword), toQt(choice));
  ppd_choice_t* c = ppdFindChoice(option, choice.c_str());
  return hostText(HostText::OptionChoice, optionTitle(option), c ? choiceTitle(c) : toQt(choice));
}

// PPD keywords are compared as libcups looks them up, without regard to case, so "duplex" and
// "Duplex" are one option.
bool equalIgnoringCase(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

void clearConflictWarning(QWidget* control) {
  platform::View view(control);
  platform::setConflictWarning(&view, {}, {});
}

}  // namespace

struct PrinterFeaturesPane::Feature {
  std::string keyword;
  // Not owned: it belongs to the form for an option of this pane, and to the lending pane for an
  // adopted one.
  QComboBox* box;
  std::unique_ptr<platform::View> view;  // for the conflict mark
};

PrinterFeaturesPane::PrinterFeaturesPane(QWidget* parent) : QWidget(parent) {
  setObjectName(kPrinterFeaturesPaneName);
  auto* scroll = named(new QScrollArea, "pdehost_printerFeaturesScroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);
  content_ = named(new QWidget, "pdehost_printerFeaturesContent");
  layout_ = new QVBoxLayout(content_);
  scroll->setWidget(content_);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(0, 0, 0, 0);
  all->addWidget(scroll);
  configure(nullptr, {});
}

// Defined here, where Feature is complete: the unique_ptrs in features_ cannot delete a type that
// the header only declares.
PrinterFeaturesPane::~PrinterFeaturesPane() = default;

void PrinterFeaturesPane::configure(
    ppd_file_t* ppd, const std::set<std::string>& bound,
    const std::vector<std::pair<std::string, QComboBox*>>& adopted) {
  // Borrowed, and used again by showConflicts, so the PPD has to stay open until configure is
  // called with another one or with null.
  ppd_ = ppd;
  // Dropped before the widgets are deleted below, so that no Feature is left pointing to a deleted
  // pop-up.
  features_.clear();
  for (const auto& [keyword, popup] : adopted) {
    auto feature = std::make_unique<Feature>();
    feature->keyword = keyword;
    feature->box = popup;
    feature->view = std::make_unique<platform::View>(popup);
    features_.push_back(std::move(feature));
  }
  const size_t adoptedCount = features_.size();
  // Deleting a group's box deletes its form, labels and pop-ups with it. The stretch at the end
  // has no widget, and deleting null does nothing.
  while (QLayoutItem* item = layout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  setProperty(platform::kConflictPairsProperty, QStringList());
  for (int g = 0; ppd && g < ppd->num_groups; ++g) {
    const ppd_group_t& group = ppd->groups[g];
    QGroupBox* box = nullptr;
    QFormLayout* form = nullptr;
    for (int o = 0; o < group.num_options; ++o) {
      ppd_option_t* option = &group.options[o];
      if (bound.count(option->keyword) || option->num_choices < 1) continue;
      // Made with the first option that passes the test above, so a group whose options are all
      // bound elsewhere leaves no empty frame.
      if (!box) {
        box = new QGroupBox(groupTitle(group));
        box->setObjectName(QLatin1String("pdehost_featureGroup_") + toQt(group.name));
        form = new QFormLayout(box);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        layout_->addWidget(box);
      }
      auto* popup = new QComboBox;
      popup->setObjectName(toQt(std::string(kFeatureOutletPrefix) + option->keyword));
      for (int c = 0; c < option->num_choices; ++c) {
        addValueItem(popup, choiceTitle(&option->choices[c]), option->choices[c].choice);
      }
      selectValue(popup, option->defchoice);
      // The mnemonic comes with giveMnemonics, once the taken ones are known.
      QString title = optionTitle(option);
      // A label with a buddy reads a single & as its mnemonic mark, so "A&B" is written "A&&B".
      // The property below keeps the plain title.
      title.replace(QLatin1Char('&'), QLatin1String("&&"));
      auto* label = labelFor(title, popup);
      label->setProperty(kTitleProperty, optionTitle(option));
      form->addRow(label, popup);
      auto feature = std::make_unique<Feature>();
      feature->keyword = option->keyword;
      feature->box = popup;
      feature->view = std::make_unique<platform::View>(popup);
      features_.push_back(std::move(feature));
    }
  }
  // Only the pop-ups made here count: 5 in the list with 2 adopted gives 3. With adopted ones
  // alone it is 0, and the note is shown.
  ownFeatures_ = features_.size() - adoptedCount;
  if (ownFeatures_ == 0) {
    auto* none = named(new QLabel(hostText(HostText::NoOtherFeatures)), "pdehost_noFeatures");
    none->setWordWrap(true);
    layout_->addWidget(none);
  }
  layout_->addStretch(1);
}

// Starts from the title kept in the property, not from the label's text, so a second call does not
// put a mnemonic on top of the first. used is handed from label to label, so that letters given
// earlier count as taken.
void PrinterFeaturesPane::giveMnemonics(const QString& taken) {
  QString used = taken.toLower();
  const platform::MnemonicForm form = platform::userMnemonicForm();
  for (QLabel* label : content_->findChildren<QLabel*>()) {
    const QString title = label->property(kTitleProperty).toString();
    if (title.isEmpty()) continue;
    QString text = title;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    label->setText(platform::withMnemonic(text, form, &used));
  }
}

void PrinterFeaturesPane::addJobOptions(JobOptions* out) const {
  for (const auto& f : features_) setJobOption(out, f->keyword, currentValue(f->box));
}

void PrinterFeaturesPane::applyDefaults(const JobOptions& saved) {
  for (const auto& [name, value] : saved) {
    for (const auto& f : features_) {
      if (f->keyword != name) continue;
      const int at = f->box->findData(toQt(value), kValueRole);
      if (at >= 0) f->box->setCurrentIndex(at);
    }
  }
}

std::vector<std::string> PrinterFeaturesPane::keywords() const {
  std::vector<std::string> out;
  for (const auto& f : features_) out.push_back(f->keyword);
  return out;
}

// Works in three passes: collect what each control shows, mark all the choices in the PPD, then
// ask about each control. The marking has to be complete before the first question, since a clash
// depends on the marks of both options.
void PrinterFeaturesPane::showConflicts(const JobOptions& others,
                                        const std::vector<HostControl>& hostControls) {
  if (!ppd_) {
    for (const HostControl& c : hostControls) clearConflictWarning(c.control);
    return;
  }
  // Every control that shows a PPD option: the features, then the other
  // panes' (two-sided, paper size...), so that both ends of a conflict are
  // marked.
  struct Shown {
    std::string keyword;
    std::string choice;
    QWidget* control;
  };
  std::vector<Shown> shown;
  for (const auto& f : features_) shown.push_back({f->keyword, currentValue(f->box), f->box});
  for (const HostControl& c : hostControls) {
    const auto value = std::find_if(others.begin(), others.end(), [&](const auto& option) {
      return equalIgnoringCase(option.first, c.keyword);
    });
    ppd_option_t* option = ppdFindOption(ppd_, c.keyword.c_str());
    // A control whose option is missing from the job or from the PPD cannot be judged, so a
    // warning left by an earlier call is taken off.
    if (value == others.end() || !option) {
      clearConflictWarning(c.control);
      continue;
    }
    shown.push_back({option->keyword, value->second, c.control});
  }
  QStringList pairs;
  std::vector<std::pair<std::string, std::string>> listed;  // keyword pairs, as first met
  {
    // Made before the first ppdMarkOption and destroyed at the closing brace, after the last
    // query, so the trial marks do not outlast this block.
    const HeldMarks held(ppd_);
    for (const auto& [name, value] : others) {
      if (ppdFindOption(ppd_, name.c_str())) ppdMarkOption(ppd_, name.c_str(), value.c_str());
    }
    // Marked after the others, so when both name the same option, the pop-up's current choice is
    // the one that counts.
    for (const auto& f : features_) {
      ppdMarkOption(ppd_, f->keyword.c_str(), currentValue(f->box).c_str());
    }
    for (const Shown& s : shown) {
      ppd_option_t* option = ppdFindOption(ppd_, s.keyword.c_str());
      std::vector<std::string> keywords;
      QStringList texts;
      // ppdMarkOption brings the conflicted flags up to date. An option without a clash skips the
      // query and keeps an empty keyword list, which clears its warning.
      if (option && option->conflicted) {
        cups_option_t* found = nullptr;
        const int count = cupsGetConflicts(ppd_, s.keyword.c_str(), s.choice.c_str(), &found);
        const QString own = optionChoiceText(ppd_, s.keyword, s.choice);
        for (int i = 0; i < count; ++i) {
          keywords.emplace_back(found[i].name);
          const QString other = optionChoiceText(ppd_, found[i].name, found[i].value);
          texts << other;
          // Each pair once, as the panel lists its own.
          const bool seen = std::any_of(listed.begin(), listed.end(), [&](const auto& pair) {
            return equalIgnoringCase(pair.first, found[i].name) &&
                   equalIgnoringCase(pair.second, s.keyword);
          });
          // A clash turns up from both ends, so the reversed pair is looked for. If InputSlot
          // comes first, (InputSlot, Duplex) is listed; when Duplex then finds InputSlot, the pair
          // is seen and not listed again. Each control's own warning still names the other.
          if (!seen) {
            listed.emplace_back(s.keyword, found[i].name);
            pairs << hostText(HostText::ConflictPair, own, other);
          }
        }
        // cupsGetConflicts allocates the list and leaves freeing it to the caller; keywords and
        // texts hold their own copies by now.
        cupsFreeOptions(count, found);
      }
      const QString text = keywords.empty()
                               ? QString()
                               : hostText(HostText::ConflictsWith, texts.join(QLatin1String(", ")));
      platform::View view(s.control);
      platform::setConflictWarning(&view, keywords, platform::fromQt(text));
    }
  }
  setProperty(platform::kConflictPairsProperty, pairs);
}

}  // namespace ZR_NS::host
