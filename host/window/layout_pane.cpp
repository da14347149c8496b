/*
 * Fills pop-ups for page layout and two-sided printing and turns their current items into job
 * options. An item carries the value the job takes, so the tables pair a shown text with that
 * value, and choices are read and restored by value rather than by text. For a new printer
 * configure has to run before applyDefaults and addJobOptions: it refills the two-sided pop-up and
 * settles sidesOption_, the option name both of them then use.
 */
#include "host/window/layout_pane.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <algorithm>
#include <cstdlib>

#include "host/cups/job_options.h"
#include "host/host_texts.h"
#include "host/script/outlets.h"
#include "host/window/job_options_pane.h"
#include "host/window/pane_widgets.h"
#include "platform/ui/qt_text.h"

namespace ZR_NS::host {

namespace {

// 1 has to stay first: configure resets to index 0, and the page order is enabled for any index
// above 0.
constexpr int kPagesPerSheet[] = {1, 2, 4, 6, 9, 16};

struct OrderRow {
  HostText text;
  const char* ippValue;  // number-up-layout
};

constexpr OrderRow kOrderTable[] = {
    {HostText::OrderLeftToRight, "lrtb"},
    {HostText::OrderRightToLeft, "rltb"},
    {HostText::OrderTopToBottom, "tblr"},
    {HostText::OrderTopToBottomRight, "tbrl"},
};

// The two value columns belong to different options, so an item's value must go with the option
// name fillSides answers: DuplexTumble with Duplex, two-sided-short-edge with sides.
struct SidesRow {
  HostText text;
  const char* ppdChoice;  // the PPD's Duplex choice
  const char* ippValue;   // the queue's sides keyword
};

constexpr SidesRow kSidesTable[] = {
    {HostText::OneSided, "None", "one-sided"},
    {HostText::LongEdge, "DuplexNoTumble", "two-sided-long-edge"},
    {HostText::ShortEdge, "DuplexTumble", "two-sided-short-edge"},
};

struct OrientationRow {
  HostText text;
  const char* ippValue;  // orientation-requested: 3 portrait, 4 landscape
};

constexpr OrientationRow kOrientationTable[] = {
    {HostText::Portrait, "3"},
    {HostText::Landscape, "4"},
};

// Fills the two-sided pop-up with the known ways the PPD's Duplex, else the
// queue's sides-supported, allows; answers the option, "" when only
// one-sided printing is possible.
std::string fillSides(QComboBox* box, ppd_file_t* ppd, const QueueCapabilities* caps) {
  // A PPD that has Duplex settles the matter: the queue is not consulted, even when the option
  // leaves just one known choice.
  if (ppd_option_t* duplex = ppd ? ppdFindOption(ppd, kDuplexKeyword) : nullptr) {
    for (const auto& row : kSidesTable) {
      if (ppdFindChoice(duplex, row.ppdChoice)) {
        addValueItem(box, hostText(row.text), row.ppdChoice);
      }
    }
    selectValue(box, duplex->defchoice);
    // One item is no choice: a Duplex offering None alone counts 1 and falls through to the
    // one-sided entry below, while None and DuplexNoTumble count 2 and answer Duplex.
    if (box->count() > 1) return kDuplexKeyword;
  } else if (caps) {
    // With the table as the outer loop its order holds in the pop-up, whatever order the queue
    // lists, and keywords the table lacks are dropped.
    for (const auto& row : kSidesTable) {
      for (const auto& offered : caps->sides) {
        if (offered == row.ippValue) addValueItem(box, hostText(row.text), row.ippValue);
      }
    }
    selectValue(box, caps->sidesDefault);
    if (box->count() > 1) return kSidesOption;
  }
  box->clear();
  addValueItem(box, hostText(kSidesTable[0].text), "");
  return {};
}

}  // namespace

LayoutPane::LayoutPane(QWidget* parent) : QWidget(parent) {
  setObjectName(kLayoutPaneName);
  numberUp_ = named(new QComboBox, kNumberUpOutlet);
  for (int n : kPagesPerSheet) addValueItem(numberUp_, QString::number(n), std::to_string(n));
  order_ = named(new QComboBox, kNumberUpLayoutOutlet);
  for (const auto& row : kOrderTable) addValueItem(order_, hostText(row.text), row.ippValue);
  duplex_ = named(new QComboBox, kDuplexOutlet);
  orientation_ = named(new QComboBox, kOrientationOutlet);
  for (const auto& row : kOrientationTable) {
    addValueItem(orientation_, hostText(row.text), row.ippValue);
  }
  auto* form = new QFormLayout(this);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form->addRow(labelFor(hostText(HostText::PagesPerSheetLabel), numberUp_), numberUp_);
  form->addRow(labelFor(hostText(HostText::PageOrderLabel), order_), order_);
  form->addRow(labelFor(hostText(HostText::TwoSidedLabel), duplex_), duplex_);
  form->addRow(labelFor(hostText(HostText::OrientationLabel), orientation_), orientation_);
  // The order matters only with more than one page on a sheet.
  connect(numberUp_, &QComboBox::currentIndexChanged, this,
          [this](int index) { order_->setEnabled(index > 0); });
  configure(nullptr, nullptr);
}

void LayoutPane::configure(ppd_file_t* ppd, const QueueCapabilities* caps) {
  numberUp_->setCurrentIndex(0);
  order_->setCurrentIndex(0);
  // Set here as well, because a pop-up already at index 0 sends no change signal, as on the first
  // call from the constructor.
  order_->setEnabled(false);
  orientation_->setCurrentIndex(0);
  duplex_->clear();
  sidesOption_ = fillSides(duplex_, ppd, caps);
  duplex_->setEnabled(!sidesOption_.empty());
}

void LayoutPane::applyDefaults(const JobOptions& saved) {
  for (const auto& [name, value] : saved) {
    QComboBox* box = name == kNumberUpOption                           ? numberUp_
                     : name == kNumberUpLayoutOption                   ? order_
                     : name == kOrientationOption                      ? orientation_
                     : (!sidesOption_.empty() && name == sidesOption_) ? duplex_
                                                                       : nullptr;
    if (!box) continue;
    // A saved number-up of 4 is found at index 2, and the change signal then enables the page
    // order; a saved 3 is not found and the current item stays.
    const int at = box->findData(platform::toQt(value), kValueRole);
    if (at >= 0) box->setCurrentIndex(at);
  }
}

int LayoutPane::numberUp() const {
  // With no current item the value is "", which atoi turns into 0; the result is still 1.
  return std::max(1, std::atoi(currentValue(numberUp_).c_str()));
}

void LayoutPane::addJobOptions(JobOptions* out) const {
  setJobOption(out, kNumberUpOption, currentValue(numberUp_));
  setJobOption(out, kNumberUpLayoutOption, currentValue(order_));
  if (!sidesOption_.empty() && duplex_->currentIndex() >= 0) {
    setJobOption(out, sidesOption_, currentValue(duplex_));
  }
  setJobOption(out, kOrientationOption, currentValue(orientation_));
}

}  // namespace ZR_NS::host
