// Print settings synchronization: the model dictionary with one printer
// dictionary per printer, mirrored to plain settings, through saves,
// restores and a settings file read back.
#include <gtest/gtest.h>

#include <string>

#include "option_model/pde_common.h"
#include "platform/os/property_list.h"
#include "support/test_env.h"
#include "table_fixture.h"

namespace ZR_NS {
namespace {

using platform::Value;
using platform::ValueRef;
using test::TableFixture;

// Drives the option tables of the colour options and advanced faces against an in-memory settings
// store and checks both sides after each sync. A save writes the controls into the dictionary at
// model name, then printer id, and copies those entries to plain settings; a restore sets the
// defaults, then reads that dictionary back into the controls. The fixture's tests share one
// store, one session and the two tables, and the session's current printer picks the dictionary
// used. The last two tests call the dictionary helpers directly, without the fixture.
constexpr const char* kModel = "ZR450-9Mono";

class TicketSync : public testing::Test {
 protected:
  void SetUp() override {
    test::useFixtureBundle();
    ppd = test::openFixturePPD("example");
    ASSERT_TRUE(ppd);
    for (TableFixture* table : {&advanced, &colorOptions}) {
      table->fetchChoices(ppd.get());
      PDECommon::commonBuildPDEItem(table->table(), ppd.get());
    }
    usePrinter("ZR450-9");
  }

  // Decides which printer dictionary the next save or restore works on; the controls keep what
  // they show until a restore runs.
  void usePrinter(const std::string& id) { session.setCurrentPrinter(platform::Printer{id, {}}); }

  // As the panel restores: PPD defaults, then the settings, advanced face first.
  void restore() {
    // The defaults have to come first: the sync leaves a control as it is when its stored entry is
    // unusable, so without this step an earlier selection would survive the restore.
    PDECommon::commonDefaultFromPPDInfo(colorOptions.table());
    PDECommon::commonDefaultFromPPDInfo(advanced.table());
    EXPECT_EQ(PDECommon::commonSyncPaneFromTicket(&settings, &session, advanced.table()), 0);
    EXPECT_EQ(PDECommon::commonSyncPaneFromTicket(&settings, &session, colorOptions.table()), 0);
  }
  void save() {
    EXPECT_EQ(PDECommon::commonSyncTicketFromPane(&settings, &session, advanced.table()), 0);
    EXPECT_EQ(PDECommon::commonSyncTicketFromPane(&settings, &session, colorOptions.table()), 0);
  }

  // A user's choices away from every default.
  void chooseNonDefaults() {
    // The indexes differ from those in expectDefaults(): VXQuickColor 3 against 0, VXBrightness 4
    // against 2, VXImageRGBSource 2 against 1. A restore that did nothing, or that stopped at the
    // defaults, therefore shows up.
    colorOptions.popUp("VXQuickColor")->selectItemAtIndex(3);
    colorOptions.popUp("VXBrightness")->selectItemAtIndex(4);
    colorOptions.checkBox("VXColorAsGray")->setIntValue(1);
    colorOptions.checkBox("VXGlossyMode")->setIntValue(1);
    advanced.popUp("VXImageRGBSource")->selectItemAtIndex(2);
    advanced.popUp("VXTextHalftone")->selectItemAtIndex(0);
    advanced.popUp("VXSimSource")->selectItemAtIndex(3);
  }
  void expectNonDefaults() {
    EXPECT_EQ(colorOptions.popUp("VXQuickColor")->indexOfSelectedItem(), 3);
    EXPECT_EQ(colorOptions.popUp("VXBrightness")->indexOfSelectedItem(), 4);
    EXPECT_EQ(colorOptions.checkBox("VXColorAsGray")->intValue(), 1);
    // chooseNonDefaults() never touches this box, so it also checks that a neighbour's value does
    // not end up here.
    EXPECT_EQ(colorOptions.checkBox("VXEconoMode")->intValue(), 0);
    EXPECT_EQ(colorOptions.checkBox("VXGlossyMode")->intValue(), 1);
    EXPECT_EQ(advanced.popUp("VXImageRGBSource")->indexOfSelectedItem(), 2);
    EXPECT_EQ(advanced.popUp("VXTextHalftone")->indexOfSelectedItem(), 0);
    EXPECT_EQ(advanced.popUp("VXSimSource")->indexOfSelectedItem(), 3);
  }
  void expectDefaults() {
    EXPECT_EQ(colorOptions.popUp("VXQuickColor")->indexOfSelectedItem(), 0);
    EXPECT_EQ(colorOptions.popUp("VXBrightness")->indexOfSelectedItem(), 2);
    EXPECT_EQ(colorOptions.checkBox("VXColorAsGray")->intValue(), 0);
    EXPECT_EQ(advanced.popUp("VXImageRGBSource")->indexOfSelectedItem(), 1);
    EXPECT_EQ(advanced.popUp("VXTextHalftone")->indexOfSelectedItem(), 2);
  }

  // Null when the model setting or the printer's entry is missing. The result is the store's own
  // dictionary, not a copy: tests set entries through it and the next sync sees them.
  ValueRef printerDictionary(const platform::PrintSettings& store, const std::string& id) {
    const ValueRef model = store.getValue(kModel);
    return model ? model->get(id) : nullptr;
  }
  // Answers "(none)" for a missing dictionary, a missing key and a value that is not a string
  // alike, so it cannot tell these cases apart.
  std::string stored(const std::string& key, const std::string& id = "ZR450-9") {
    const ValueRef dict = printerDictionary(settings, id);
    const ValueRef value = dict ? dict->get(key) : nullptr;
    return value && value->isString() ? value->stringValue() : "(none)";
  }
  // Every plain setting equals the printer dictionary's entry.
  void expectPlainSettingsMirror(const platform::PrintSettings& store, const std::string& id) {
    const ValueRef dict = printerDictionary(store, id);
    ASSERT_TRUE(dict);
    // Checks one direction only: a plain setting without a dictionary entry goes unnoticed, and an
    // empty dictionary passes. A failed ASSERT here leaves this helper, not the test that called
    // it.
    for (const auto& [key, value] : dict->entries()) {
      const ValueRef plain = store.getValue(key);
      ASSERT_TRUE(plain) << key;
      EXPECT_TRUE(plain->equals(*value)) << key;
    }
  }

  // Declared before the tables, so it is destroyed after them.
  platform::PPDHandle ppd;
  TableFixture colorOptions{test::colorOptionsRows()};
  TableFixture advanced{test::advancedRows()};
  platform::PrintSettings settings;
  platform::PrintSession session;
};

TEST_F(TicketSync, FirstRestoreCreatesAnEmptyPrinterDictionaryAndShowsDefaults) {
  // Moves the controls off the defaults first, so that the defaults seen afterwards are the work
  // of the restore.
  chooseNonDefaults();
  restore();
  expectDefaults();
  // The single entry is the model dictionary, which the restore created.
  ASSERT_EQ(settings.entries().size(), 1u);  // no plain setting
  const ValueRef dict = printerDictionary(settings, "ZR450-9");
  ASSERT_TRUE(dict && dict->isDictionary());
  EXPECT_EQ(dict->count(), 0u);
}

TEST_F(TicketSync, SaveThenRestoreBringsEveryControlBack) {
  restore();
  chooseNonDefaults();
  save();
  EXPECT_EQ(stored("VXQuickColor"), "UserDefined");
  EXPECT_EQ(stored("VXBrightness"), "Plus2");
  EXPECT_EQ(stored("VXColorAsGray"), "True");
  EXPECT_EQ(stored("VXEconoMode"), "False");
  EXPECT_EQ(stored("VXImageRGBSource"), "WideGamutRGB");
  // Saving a profile pop-up also writes a marker under its key plus "Custom"; it is "False" here
  // because the selection is one of the listed choices.
  EXPECT_EQ(stored("VXImageRGBSourceCustom"), "False");
  EXPECT_EQ(stored("VXSimSourceCustom"), "False");
  EXPECT_EQ(stored("VXImageHalftoneCustom"), "(none)");  // not a profile pop-up
  expectPlainSettingsMirror(settings, "ZR450-9");
  EXPECT_EQ(settings.getValue("VXBrightness")->stringValue(), "Plus2");

  // This passes through the defaults again, so the selections expected next can only come from the
  // store: VXBrightness goes from 4 to 2, then "Plus2" brings it back to 4.
  restore();
  expectNonDefaults();
  expectPlainSettingsMirror(settings, "ZR450-9");
}

TEST_F(TicketSync, SettingsReadBackFromAFileRestoreAndTakeNewSaves) {
  restore();
  chooseNonDefaults();
  save();
  const std::string path = test::makeTempDir("settings") + "/settings.plist";
  ASSERT_TRUE(platform::writePropertyListFile(path, settings.toDictionary()));

  platform::PrintSettings readBack;
  readBack.assignFromDictionary(platform::readPropertyListFile(path));
  // A fresh table has none of the selections made above, so what it shows after the sync comes
  // from the file.
  TableFixture colorOptions2(test::colorOptionsRows());
  colorOptions2.fetchChoices(ppd.get());
  PDECommon::commonBuildPDEItem(colorOptions2.table(), ppd.get());
  PDECommon::commonDefaultFromPPDInfo(colorOptions2.table());
  EXPECT_EQ(PDECommon::commonSyncPaneFromTicket(&readBack, &session, colorOptions2.table()), 0);
  EXPECT_EQ(colorOptions2.popUp("VXBrightness")->indexOfSelectedItem(), 4);
  EXPECT_EQ(colorOptions2.checkBox("VXColorAsGray")->intValue(), 1);

  colorOptions2.popUp("VXBrightness")->selectItemAtIndex(0);
  colorOptions2.checkBox("VXColorAsGray")->setIntValue(0);
  // Saves the colour options alone; entries of the advanced face must stay in the dictionary, as
  // the VXImageRGBSource check below confirms.
  EXPECT_EQ(PDECommon::commonSyncTicketFromPane(&readBack, &session, colorOptions2.table()), 0);
  // The store itself holds the changed printer dictionary.
  const ValueRef dict = printerDictionary(readBack, "ZR450-9");
  ASSERT_TRUE(dict);
  EXPECT_EQ(dict->get("VXBrightness")->stringValue(), "Minus2");
  EXPECT_EQ(dict->get("VXColorAsGray")->stringValue(), "False");
  EXPECT_EQ(dict->get("VXImageRGBSource")->stringValue(), "WideGamutRGB");  // kept
  expectPlainSettingsMirror(readBack, "ZR450-9");

  // And so does the file written from it.
  ASSERT_TRUE(platform::writePropertyListFile(path, readBack.toDictionary()));
  platform::PrintSettings third;
  third.assignFromDictionary(platform::readPropertyListFile(path));
  EXPECT_EQ(printerDictionary(third, "ZR450-9")->get("VXBrightness")->stringValue(), "Minus2");
}

TEST_F(TicketSync, TwoPrintersKeepTheirOwnChoices) {
  restore();
  chooseNonDefaults();
  save();

  usePrinter("Office");
  restore();
  // The plain settings still hold the first printer's "Plus2" before this restore, so seeing
  // defaults shows that controls are filled from the printer's dictionary and not from plain
  // settings.
  expectDefaults();
  colorOptions.popUp("VXBrightness")->selectItemAtIndex(0);
  save();
  EXPECT_EQ(stored("VXBrightness", "Office"), "Minus2");
  // Both printers share one plain setting per key, and it follows the printer last synced:
  // "Plus2", then "Minus2" here, then "Plus2" again after the switch back.
  EXPECT_EQ(settings.getValue("VXBrightness")->stringValue(), "Minus2");

  usePrinter("ZR450-9");
  // No save follows, so the restore itself must copy the dictionary over the other printer's plain
  // settings.
  restore();
  expectNonDefaults();
  EXPECT_EQ(stored("VXBrightness", "ZR450-9"), "Plus2");
  EXPECT_EQ(settings.getValue("VXBrightness")->stringValue(), "Plus2");
}

TEST_F(TicketSync, StoredNumberLeavesThatControlAndRestoresTheOthers) {
  restore();
  const ValueRef dict = printerDictionary(settings, "ZR450-9");
  // 4 would be a valid index of this pop-up, so the test also shows that a number is not taken as
  // an index.
  dict->set("VXBrightness", Value::integer(4));
  dict->set("VXEdgeType", Value::string("Strong"));
  dict->set("VXColorAsGray", Value::string("TRUE"));
  dict->set("VXQuickColor", Value::string("NoSuchChoice"));
  // Selections 1 and 2 are neither the defaults (2 and 0) nor what is stored, which makes an
  // untouched control recognizable.
  colorOptions.popUp("VXBrightness")->selectItemAtIndex(1);
  colorOptions.popUp("VXQuickColor")->selectItemAtIndex(2);
  // Calls the sync directly, because restore() would set the defaults first and hide whether the
  // control was left alone.
  EXPECT_EQ(PDECommon::commonSyncPaneFromTicket(&settings, &session, colorOptions.table()), 0);
  EXPECT_EQ(colorOptions.popUp("VXBrightness")->indexOfSelectedItem(), 1);
  EXPECT_EQ(colorOptions.popUp("VXQuickColor")->indexOfSelectedItem(), 2);
  EXPECT_EQ(colorOptions.popUp("VXEdgeType")->indexOfSelectedItem(), 3);
  EXPECT_EQ(colorOptions.checkBox("VXColorAsGray")->intValue(), 1);

  save();
  // The box accepted "TRUE", and the save writes it back in the usual spelling.
  EXPECT_EQ(stored("VXColorAsGray"), "True");
}

TEST_F(TicketSync, SaveWithNothingSelectedKeepsTheEarlierEntry) {
  restore();
  colorOptions.popUp("VXQuickColor")->selectItemAtIndex(1);
  advanced.popUp("VXImageRGBSource")->selectItemAtIndex(3);
  save();
  // Index -1 clears the selection, leaving the save no choice to write for this key.
  colorOptions.popUp("VXQuickColor")->selectItemAtIndex(-1);
  advanced.popUp("VXImageRGBSource")->selectItemAtIndex(-1);
  // The first save wrote this marker; removing it lets the check below see whether the second save
  // writes one.
  printerDictionary(settings, "ZR450-9")->remove("VXImageRGBSourceCustom");
  save();
  EXPECT_EQ(stored("VXQuickColor"), "Photo");
  EXPECT_EQ(stored("VXImageRGBSource"), "ColorMatchRGB");
  EXPECT_EQ(stored("VXImageRGBSourceCustom"), "(none)");  // no marker without a selection
}

TEST_F(TicketSync, ProfilePopUpMarkedFalseRestoresFromItsOwnEntry) {
  restore();
  const ValueRef dict = printerDictionary(settings, "ZR450-9");
  dict->set("VXImageRGBSource", Value::string("ColorMatchRGB"));
  dict->set("VXImageRGBSourceCustom", Value::string("False"));
  // With the marker "False" this entry must be ignored: index 3 comes from "ColorMatchRGB", while
  // the default would be 1.
  dict->set("VXImageRGBSourceCustomFilename", Value::string("2?61"));
  EXPECT_EQ(PDECommon::commonSyncPaneFromTicket(&settings, &session, advanced.table()), 0);
  EXPECT_EQ(advanced.popUp("VXImageRGBSource")->indexOfSelectedItem(), 3);
}

TEST_F(TicketSync, CustomProfileThatIsNoLongerListedFallsBackToTheDefault) {
  restore();
  const ValueRef dict = printerDictionary(settings, "ZR450-9");
  dict->set("VXImageRGBSource", Value::string("None"));
  dict->set("VXImageRGBSourceCustom", Value::string("True"));
  dict->set("VXImageRGBSourceCustomFilename", Value::string("2?61"));
  // Starts away from the default, so ending at 1 proves an active fallback. An unknown choice in
  // an ordinary pop-up instead leaves the selection alone.
  advanced.popUp("VXImageRGBSource")->selectItemAtIndex(3);
  EXPECT_EQ(PDECommon::commonSyncPaneFromTicket(&settings, &session, advanced.table()), 0);
  EXPECT_EQ(advanced.popUp("VXImageRGBSource")->indexOfSelectedItem(), 1);  // sRGB
}

TEST_F(TicketSync, WithoutACurrentPrinterNothingIsWrittenOrChanged) {
  session.setCurrentPrinter(std::nullopt);
  chooseNonDefaults();
  EXPECT_EQ(PDECommon::commonSyncTicketFromPane(&settings, &session, colorOptions.table()), 0);
  EXPECT_EQ(PDECommon::commonSyncPaneFromTicket(&settings, &session, colorOptions.table()), 0);
  expectNonDefaults();
  // Accepts an empty store or one holding just the model entry; a plain setting fails.
  for (const auto& [key, value] : settings.entries()) EXPECT_EQ(key, kModel);
  // A null session or null settings also counts as nothing to do and answers 0, not an error.
  EXPECT_EQ(PDECommon::commonSyncPaneFromTicket(&settings, nullptr, colorOptions.table()), 0);
  EXPECT_EQ(PDECommon::commonSyncPaneFromTicket(nullptr, &session, colorOptions.table()), 0);
}

TEST_F(TicketSync, ModelSettingThatIsNotADictionaryIsLeftAloneByRestore) {
  settings.setValue(kModel, Value::string("not a dictionary"));
  // The restore must still report success for both faces, since restore() checks the status. Only
  // a save replaces the wrong value, as the next test shows.
  restore();
  EXPECT_EQ(settings.entries().size(), 1u);
  EXPECT_EQ(settings.getValue(kModel)->stringValue(), "not a dictionary");
}

// A damaged settings file's stale plain settings once outlived the save and
// went with the job instead of the choices the window showed.
TEST_F(TicketSync, SaveReplacesAModelOrPrinterEntryThatIsNotADictionary) {
  const ValueRef wrongPrinterEntry = Value::dictionary();
  wrongPrinterEntry->set("ZR450-9", Value::integer(7));
  // Covers damage at both levels: the model setting is a string, or it is a dictionary whose
  // printer entry is the number 7.
  for (const ValueRef& model : {Value::string("not a dictionary"), wrongPrinterEntry}) {
    settings = platform::PrintSettings();
    // The stale value differs from the "Plus2" that the save writes, so a setting that was not
    // overwritten is detected.
    settings.setValue("VXBrightness", Value::string("Minus2"));
    settings.setValue(kModel, model);
    restore();
    chooseNonDefaults();
    save();
    expectPlainSettingsMirror(settings, "ZR450-9");
    EXPECT_EQ(settings.getValue("VXBrightness")->stringValue(), stored("VXBrightness"));
    // Needed beside the equality above, which would also hold if both places kept the stale value.
    EXPECT_NE(stored("VXBrightness"), "Minus2");
    restore();
    expectNonDefaults();
  }
}

// The lookup returns an entry only if it is itself a dictionary; a missing key, a string entry and
// a container that is not a dictionary each give null.
TEST(ModelDictionary, TypedLookups) {
  EXPECT_EQ(PDECommon::commonGetPPDProductName(), kModel);
  const ValueRef model = Value::dictionary();
  EXPECT_EQ(PDECommon::commonCFDictionaryGetValueWithType(model, "A"), nullptr);
  model->set("A", Value::string("x"));
  model->set("B", Value::dictionary());
  EXPECT_EQ(PDECommon::commonCFDictionaryGetValueWithType(model, "A"), nullptr);
  EXPECT_EQ(PDECommon::commonCFDictionaryGetValueWithType(model, "B"), model->get("B"));
  EXPECT_EQ(PDECommon::commonCFDictionaryGetValueWithType(Value::string("B"), "B"), nullptr);
  EXPECT_FALSE(PDECommon::commonCFTypeIsValid(nullptr, Value::Type::Dictionary));
}

TEST(ModelDictionary, CopyToPlainSettingsTakesEveryEntry) {
  platform::PrintSettings settings;
  const ValueRef dict = Value::dictionary();
  dict->set("VXQuickColor", Value::string("Photo"));
  dict->set("VXImageRGBSourceCustom", Value::string("True"));
  EXPECT_EQ(PDECommon::commonCFDictionaryMapToTicket(&settings, dict), 0);
  EXPECT_EQ(settings.entries().size(), 2u);
  EXPECT_EQ(settings.getValue("VXQuickColor")->stringValue(), "Photo");
  // An empty dictionary is a valid source with nothing to copy, whereas a null one is a parameter
  // error.
  EXPECT_EQ(PDECommon::commonCFDictionaryMapToTicket(&settings, Value::dictionary()), 0);
  EXPECT_EQ(PDECommon::commonCFDictionaryMapToTicket(&settings, nullptr), kStatusParamErr);
}

}  // namespace
}  // namespace ZR_NS
