// What a queue's printer tells of itself: the marker lists paired into
// supplies, the reasons a user can act on, both read from a real IPP
// message as libcups builds it, and their bounds in the real widgets.
#include <gtest/gtest.h>

#include <cups/ipp.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "host/cups/printer_choices.h"
#include "host/cups/printer_status.h"
#include "host/window/printer_status_view.h"
#include "platform/os/utf8_text.h"
#include "platform/ui/widgets.h"
#include "support/case_names.h"

namespace ZR_NS::test {
namespace {

using host::MarkerLists;
using host::Supply;

// The braces of each case fill `lists` in the order names, levels, colours, low levels, paired by
// index. `supplies` is the expected answer, where `std::nullopt` stands for a level that is
// unknown and an empty string for a colour that is.
struct SupplyCase {
  const char* name;
  MarkerLists lists;
  std::vector<Supply> supplies;
};

// GoogleTest finds this overload through the argument's namespace and prints the case by its name;
// without it a failure would dump the struct's raw bytes.
void PrintTo(const SupplyCase& c, std::ostream* os) {
  *os << c.name;
}

class SupplyPairing : public ::testing::TestWithParam<SupplyCase> {};

TEST_P(SupplyPairing, GivesEachNamedSupplyItsLevelColourAndLowMark) {
  const SupplyCase& c = GetParam();
  const std::vector<Supply> got = host::pairSupplies(c.lists);
  // This has to be an ASSERT: the loop below indexes both vectors by the same `i`, so a difference
  // in length must end the test before it reads past the shorter one.
  ASSERT_EQ(got.size(), c.supplies.size());
  for (size_t i = 0; i < got.size(); ++i) {
    // Adds the index to each failure message, since the four checks alone would not tell which
    // supply differs.
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].name, c.supplies[i].name);
    EXPECT_EQ(got[i].level, c.supplies[i].level);
    EXPECT_EQ(got[i].color, c.supplies[i].color);
    EXPECT_EQ(got[i].low, c.supplies[i].low);
  }
}

// The names decide how many supplies come out, and the other lists only fill them in. A supply is
// low when its level is at or below its own low level: 4 against 10 is low, 10 against 10 is low,
// 64 against 10 is not. Where the low level is missing nothing is low, not even a level of 1. A
// colour is the first seven characters, "#" and six hex digits, so "#abcdefXX" gives "#abcdef"
// while "#12345" is too short and gives none.
INSTANTIATE_TEST_SUITE_P(
    Markers, SupplyPairing,
    testing::Values(
        SupplyCase{"FourTonersOneLow",
                   {{"Black", "Cyan", "Magenta", "Yellow"},
                    {4, 64, 41, 87},
                    {"#000000", "#00FFFF", "#FF00FF", "#FFFF00"},
                    {10, 10, 10, 10}},
                   {{"Black", 4, "#000000", true},
                    {"Cyan", 64, "#00FFFF", false},
                    {"Magenta", 41, "#FF00FF", false},
                    {"Yellow", 87, "#FFFF00", false}}},
        SupplyCase{
            "AtTheLowLevelIsLow", {{"K"}, {10}, {"#000000"}, {10}}, {{"K", 10, "#000000", true}}},
        // -1 and -2 unknown, -3 "some left": no level to draw, never low.
        SupplyCase{"LevelsOutsideAPercentAreUnknown",
                   {{"A", "B", "C", "D"}, {-1, -2, -3, 101}, {}, {5, 5, 5, 5}},
                   {{"A", std::nullopt, "", false},
                    {"B", std::nullopt, "", false},
                    {"C", std::nullopt, "", false},
                    {"D", std::nullopt, "", false}}},
        SupplyCase{"ShorterListsLeaveTheRestUnknown",
                   {{"Black", "Drum", "Waste"}, {50}, {"#000000"}, {}},
                   {{"Black", 50, "#000000", false},
                    {"Drum", std::nullopt, "", false},
                    {"Waste", std::nullopt, "", false}}},
        SupplyCase{"NoneAndMalformedColoursAreNone_ASupplyOfSeveralTakesTheFirst",
                   {{"A", "B", "C", "D"},
                    {1, 2, 3, 4},
                    {"none", "#12345", "#abcdefXX", "#FF0000#00FF00"},
                    {}},
                   {{"A", 1, "", false},
                    {"B", 2, "", false},
                    {"C", 3, "#abcdef", false},
                    {"D", 4, "#FF0000", false}}},
        SupplyCase{"LevelsWithoutNamesMakeNoSupply", {{}, {10, 20}, {"#000000"}, {}}, {}}),
    caseNameOf(&SupplyCase::name));

struct ReasonCase {
  const char* name;
  std::vector<std::string> reasons;
  std::vector<std::string> actionable;
};

void PrintTo(const ReasonCase& c, std::ostream* os) {
  *os << c.name;
}

class ActionableReasons : public ::testing::TestWithParam<ReasonCase> {};

// Comparing whole vectors checks order and duplicates along with the keywords themselves.
TEST_P(ActionableReasons, KeepsWhatTheUserCanDoSomethingAboutOnceInOrder) {
  const ReasonCase& c = GetParam();
  EXPECT_EQ(host::actionableReasons(c.reasons), c.actionable);
}

// In "OneFamilyOnce" six reasons fold into three: cover-open joins door-open, marker-supply-low
// joins toner-low and media-needed joins media-empty, each family placed where its first member
// stood. A severity is dropped only as an exact ending, so "media-jam-errors" matches no family,
// and "-error" alone leaves no keyword at all.
INSTANTIATE_TEST_SUITE_P(
    StateReasons, ActionableReasons,
    testing::Values(
        ReasonCase{"SeveritiesAreDropped",
                   {"media-jam-error", "door-open-warning", "toner-low-report", "offline"},
                   {"media-jam", "door-open", "toner-low", "offline"}},
        ReasonCase{"OneFamilyOnce",
                   {"cover-open-error", "door-open-report", "marker-supply-low-warning",
                    "toner-low-report", "media-needed", "media-empty-error"},
                   {"door-open", "toner-low", "media-empty"}},
        ReasonCase{"TheRestIsLeftOut",
                   {"none", "paused", "cups-missing-filter-warning", "com.vendor-thing-error",
                    "media-jam-errors", "-error", "connecting-to-device"},
                   {}},
        ReasonCase{"EveryFamily",
                   {"media-empty", "media-low", "media-jam", "door-open", "input-tray-missing",
                    "output-area-full", "toner-low", "toner-empty", "offline"},
                   {"media-empty", "media-low", "media-jam", "door-open", "input-tray-missing",
                    "output-area-full", "toner-low", "toner-empty", "offline"}}),
    caseNameOf(&ReasonCase::name));

// `ippDelete` frees the message together with its attributes, so an `ipp_attribute_t*` from the
// walks below is valid only while the owning pointer lives.
struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

// Eight attributes go in and are handed to the reader one by one, as a caller walking a printer's
// reply would do; the supplies can be paired only once the walk has ended.
TEST(PrinterStatusReader, ReadsTheStatusAttributesOfAPrinterInAnyOrder) {
  std::unique_ptr<ipp_t, IppDeleter> ipp(ippNew());
  const char* names[] = {"Black Toner", "Cyan Toner"};
  const char* colors[] = {"#000000", "#00FFFF"};
  // The reader drops "none" but keeps the severity ending, so "media-jam-error" is expected
  // unchanged; cutting the ending is left to `actionableReasons`.
  const char* reasons[] = {"none", "media-jam-error"};
  const int levels[] = {4, 64};
  // With a low level of 5 for both, Black at 4 comes out low and Cyan at 64 does not.
  const int low[] = {5, 5};
  // Levels before names: the lists pair by position whatever the order.
  ippAddIntegers(ipp.get(), IPP_TAG_PRINTER, IPP_TAG_INTEGER, "marker-levels", 2, levels);
  ippAddStrings(ipp.get(), IPP_TAG_PRINTER, IPP_TAG_NAME, "marker-names", 2, nullptr, names);
  ippAddStrings(ipp.get(), IPP_TAG_PRINTER, IPP_TAG_NAME, "marker-colors", 2, nullptr, colors);
  ippAddIntegers(ipp.get(), IPP_TAG_PRINTER, IPP_TAG_INTEGER, "marker-low-levels", 2, low);
  ippAddStrings(ipp.get(), IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", 2, nullptr,
                reasons);
  ippAddString(ipp.get(), IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-state-message", nullptr,
               "Paper jam in tray 2");
  ippAddString(ipp.get(), IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "Office");
  // A scheduler's mistake: levels as text are unknown, not zero.
  ippAddString(ipp.get(), IPP_TAG_PRINTER, IPP_TAG_TEXT, "marker-high-levels", nullptr, "x");

  host::PrinterStatusReader reader;
  int taken = 0;
  // The position of this walk is kept inside the message itself, so a second walk over the same
  // message must not be nested in it.
  for (ipp_attribute_t* a = ippFirstAttribute(ipp.get()); a; a = ippNextAttribute(ipp.get())) {
    taken += reader.take(a) ? 1 : 0;
  }
  // Four marker lists, the reasons and the message make six; "printer-name" and
  // "marker-high-levels" are refused.
  EXPECT_EQ(taken, 6) << "only the status attributes are taken";
  const host::PrinterStatus status = reader.result();
  EXPECT_EQ(status.message, "Paper jam in tray 2");
  EXPECT_EQ(status.reasons, std::vector<std::string>{"media-jam-error"});
  ASSERT_EQ(status.supplies.size(), 2u);
  EXPECT_EQ(status.supplies[0], (Supply{"Black Toner", 4, "#000000", true}));
  EXPECT_EQ(status.supplies[1], (Supply{"Cyan Toner", 64, "#00FFFF", false}));

  // A second message gives "marker-levels" the wrong type: the text "50" must not be read as a
  // number, yet the supply must still be listed by its name.
  std::unique_ptr<ipp_t, IppDeleter> textLevels(ippNew());
  ippAddStrings(textLevels.get(), IPP_TAG_PRINTER, IPP_TAG_NAME, "marker-names", 1, nullptr, names);
  ippAddString(textLevels.get(), IPP_TAG_PRINTER, IPP_TAG_TEXT, "marker-levels", nullptr, "50");
  host::PrinterStatusReader other;
  for (ipp_attribute_t* a = ippFirstAttribute(textLevels.get()); a;
       a = ippNextAttribute(textLevels.get())) {
    other.take(a);
  }
  ASSERT_EQ(other.result().supplies.size(), 1u);
  // `level` is an optional, so this checks that no value is held; a stored 0 would count as true
  // and fail here.
  EXPECT_FALSE(other.result().supplies[0].level);
}

// A printer is free to list any number of supplies and a status message of
// any length (the scheduler passes up to 1023 bytes): neither may stretch the
// window beyond a screen.
TEST(PrinterStatusView, ShowsAtMostThirtyTwoSuppliesSixToARow) {
  // Qt aborts when a widget is built before the application object exists, so this comes first.
  platform::ensureApplication();
  host::PrinterStatus status;
  // Forty is past the limit of 32, and the levels 0 to 39 are all valid percentages, so no supply
  // is left out for its level.
  for (int i = 0; i < 40; ++i)
    status.supplies.push_back({"Toner " + std::to_string(i), i, "", false});
  host::PrinterStatusView view;
  view.showStatus(status);
  int bars = 0;
  // `findChildren` searches all descendants, so bars are counted however deeply the rows nest
  // them; the object name's prefix tells them from labels and containers.
  for (QWidget* w : view.findChildren<QWidget*>()) {
    bars += w->objectName().startsWith(host::kSupplyNamePrefix) ? 1 : 0;
  }
  EXPECT_EQ(bars, 32);
  // The size hint comes from the layout, so the width can be checked without showing the window.
  EXPECT_LT(view.sizeHint().width(), 1366);
  // The report must keep to the same limit as the widgets, or it would tell of supplies that the
  // user cannot see.
  const QJsonArray reported = QJsonDocument::fromJson(QByteArray::fromStdString(view.report()))
                                  .object()
                                  .value("supplies")
                                  .toArray();
  EXPECT_EQ(reported.size(), 32);
}

TEST(PrinterStatusInTheList, ALongMessageIsCutOnAWholeCharacter) {
  host::Destination d;
  d.name = "Office";
  // Each "é" takes two bytes in UTF-8, so the message is 600 bytes long and a cut at an arbitrary
  // byte could split a character.
  for (int i = 0; i < 300; ++i) d.status.message += "é";
  const std::string label = host::queueLabel(d);
  EXPECT_TRUE(platform::isValidUtf8(label)) << label;
  // Looks for a whole "é", then the ellipsis, then the bracket that closes the label: the cut
  // shortens the message and leaves the text around it complete.
  EXPECT_NE(label.find("é…)"), std::string::npos) << label;
  // `size()` counts bytes, not characters, and covers the queue's name and state as well as the
  // shortened message.
  EXPECT_LT(label.size(), 120u) << label;
}

}  // namespace
}  // namespace ZR_NS::test
