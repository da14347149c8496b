/*
 * Builds control tables for tests from row descriptions, with a real widget behind each record.
 * The row functions return plain descriptions; the TableFixture constructor turns them into
 * widgets it owns and records that point at them, closed by an end record. Choices are filled in
 * later by fetchChoices from an open PPD and belong to the fixture until released. The free
 * functions at the end open PPD files and switch the process-wide bundle, which stays set until
 * the next switch.
 */
#include "table_fixture.h"

#include <cstdlib>

#include "option_model/pde_common.h"
#include "support/test_env.h"

namespace ZR_NS::test {

namespace {

struct AdvancedGroup {
  const char* letter;   // outlet group: i, t, g
  const char* keyword;  // Image, Text, Graphics
};
constexpr AdvancedGroup kGroups[] = {{"i", "Image"}, {"t", "Text"}, {"g", "Graphics"}};

struct AdvancedPopUp {
  const char* keywordStem;  // after the group's keyword
  const char* title;
  const char* summaryStem;
  ProfileFlag flag;
};
constexpr AdvancedPopUp kGroupPopUps[] = {
    {"RGBSource", "RGB Source:", "RGB Source", kFlagRGBSource},
    {"RenderIntent", "RGB Intent:", "RGB Intent", kFlagNone},
    {"GrayTreatment", "RGB Gray Treatment:", "RGB Gray Treatment", kFlagNone},
    {"DestinationProfile", "Destination Profile:", "Destination Profile", kFlagDestination},
    {"Halftone", "Halftone:", "Halftone", kFlagNone},
    {"EdgeEnhance", "EdgeEnhance:", "EdgeEnhance", kFlagNone},
};

// The strings of the generated rows live as long as the program.
const char* keep(std::string s) {
  // Each string has its own heap object because a growing vector moves its elements, and a short
  // string may hold its characters inside itself. Pointers handed out earlier therefore stay
  // valid.
  static std::vector<std::unique_ptr<std::string>> strings;
  strings.push_back(std::make_unique<std::string>(std::move(s)));
  return strings.back()->c_str();
}

std::unique_ptr<platform::View> widgetFor(ControlKind kind) {
  switch (kind) {
    case kKindPopUp:
      return platform::PopUpButton::create();
    case kKindCheckBox:
      return platform::CheckBox::create();
    case kKindLabel:
      return platform::Label::create();
    case kKindPushButton:
      return platform::PushButton::create();
    case kKindTabView:
      return platform::TabView::create(4);
    default:
      return platform::View::create();
  }
}

}  // namespace

// The first six rows carry a keyword and get choices in fetchChoices; the three labels and the
// button have an empty one and are skipped there.
std::vector<RowSpec> colorOptionsRows() {
  return {
      {kKindPopUp, "VXQuickColor", nullptr, "Quick Color", "QuickColorPopup", kFlagNone},
      {kKindPopUp, "VXBrightness", nullptr, "Brightness", "", kFlagNone},
      {kKindCheckBox, "VXColorAsGray", "Color as Grayscale", "Color as Grayscale",
       "ColorAsGrayCheckBox", kFlagNone},
      {kKindCheckBox, "VXEconoMode", "EconoMode", "EconoMode", "EconoModeCheckBox", kFlagNone},
      {kKindPopUp, "VXEdgeType", nullptr, "EdgeType", "EdgeTypePopup", kFlagNone},
      {kKindCheckBox, "VXGlossyMode", "GlossyMode", "GlossyMode", "GlossyModeCheckBox", kFlagNone},
      {kKindLabel, "", "Quick Color:", nullptr, "", kFlagNone},
      {kKindLabel, "", "Brightness:", nullptr, "", kFlagNone},
      {kKindLabel, "", "EdgeType:", nullptr, "", kFlagNone},
      {kKindPushButton, "", "Advanced Color Options", nullptr, "GoToAdvancedOptionsButton",
       kFlagNone},
  };
}

// Three groups of six pop-ups and three simulation pop-ups fill indexes 0 to 20, the tab view is
// 21, then come 21 labels and three buttons: 46 rows. The first row's keyword is
// "VXImageRGBSource" and its summary name "Image RGB Source".
std::vector<RowSpec> advancedRows() {
  std::vector<RowSpec> rows;
  for (const auto& group : kGroups) {
    for (const auto& popUp : kGroupPopUps) {
      rows.push_back({kKindPopUp, keep(std::string("VX") + group.keyword + popUp.keywordStem),
                      popUp.title, keep(std::string(group.keyword) + " " + popUp.summaryStem), "",
                      popUp.flag});
    }
  }
  rows.push_back({kKindPopUp, "VXSimSource", "Simulation Profile:", "Simulation Profile",
                  "SimulationSourcePopup", kFlagSimulation});
  rows.push_back({kKindPopUp, "VXSimRenderIntent", "Match Paper Color:", "Match Paper Color",
                  "SimulationRenderIntentPopup", kFlagNone});
  rows.push_back({kKindPopUp, "VXSimGrayTreatment", "CMYK Gray Treatment:", "CMYK Gray Treatment",
                  "SimulationGrayTreatmentPopup", kFlagNone});
  rows.push_back({kKindTabView, "", "Image", nullptr, "", kFlagNone});
  // One label per pop-up, in the same order and with its title. The bound must equal the number of
  // pop-ups pushed above, so a new pop-up needs it raised.
  for (size_t i = 0; i < 21; ++i)
    rows.push_back({kKindLabel, "", rows[i].title, nullptr, "", kFlagNone});
  for (const char* title : {"Management Profile", "Download Manager", "Hide Advanced Options"}) {
    rows.push_back({kKindPushButton, "", title, nullptr, "", kFlagNone});
  }
  return rows;
}

// Records hold raw widget pointers, which stay valid as views_ grows because only the owning
// pointers move.
TableFixture::TableFixture(const std::vector<RowSpec>& rows) {
  for (const auto& row : rows) {
    views_.push_back(widgetFor(row.kind));
    records_.push_back(PDEControlItem{views_.back().get(), row.kind, row.ppdKey, row.title,
                                      row.summaryName, row.identifier, row.flag, nullptr});
  }
  records_.push_back(kEndRecord);
}

TableFixture::~TableFixture() {
  releaseChoices();
}

// The control check keeps the end record out of the comparison. The first match wins, so an empty
// keyword finds the first row without one.
PDEControlItem& TableFixture::recordFor(const std::string& ppdKey) {
  for (auto& record : records_) {
    if (record.control && ppdKey == record.ppdKey) return record;
  }
  std::abort();
}

void TableFixture::fetchChoices(ppd_file_t* ppd) {
  // Frees the arrays of an earlier fetch, which would otherwise leak when the pointers are
  // overwritten.
  releaseChoices();
  for (auto& record : records_) {
    if (!record.control) break;
    if (record.ppdKey[0] != '\0') {
      PDECommon::commonGetPPDArrayForUIOption(ppd, record.ppdKey, &record.choices);
    }
  }
}

void TableFixture::releaseChoices() {
  for (auto& record : records_) {
    delete record.choices;
    // Clearing the pointer lets a later release, such as the destructor's, run without deleting
    // twice.
    record.choices = nullptr;
  }
}

platform::PopUpButton* TableFixture::popUp(const std::string& ppdKey) {
  // Null when the keyword belongs to another kind of control; an unknown keyword aborts in
  // recordFor.
  return dynamic_cast<platform::PopUpButton*>(recordFor(ppdKey).control);
}

platform::CheckBox* TableFixture::checkBox(const std::string& ppdKey) {
  return dynamic_cast<platform::CheckBox*>(recordFor(ppdKey).control);
}

platform::PPDHandle openFixturePPD(const std::string& name) {
  if (name == "example") return openPPDFile(sourcePath("examples/ZR450-9.ppd"));
  return openPPDFile(sourcePath("tests/fixtures/ppd/" + name + ".ppd"));
}

platform::PPDHandle parsePPDText(const std::string& text) {
  // The counter gives each call its own file in one shared folder: inline-1.ppd, then
  // inline-2.ppd.
  static int serial = 0;
  static const std::string folder = makeTempDir("ppd");
  const std::string path = folder + "/inline-" + std::to_string(++serial) + ".ppd";
  writeFile(path, text);
  return openPPDFile(path);
}

void useFixtureBundle() {
  // Opened once and kept for the rest of the program, since setBundleForClass gets only a raw
  // pointer. Later calls set the same bundle again, also after useNoBundle.
  static const std::unique_ptr<platform::Bundle> bundle =
      platform::Bundle::open(sourcePath("tests/fixtures/option_model_bundle"));
  platform::Bundle::setBundleForClass(bundle.get());
}

void useNoBundle() {
  platform::Bundle::setBundleForClass(nullptr);
}

}  // namespace ZR_NS::test
