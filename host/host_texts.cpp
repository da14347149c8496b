/*
 * Turns a HostText id into the text shown to the user. hostText finds the id's English wording in
 * kTextTable and passes it to QCoreApplication::translate, which asks the installed translators,
 * newest first, and falls back to the English itself. While a HostTranslation lives, its
 * BundleTranslator looks that English up as a key in the bundle's tables; behind it stands Qt's
 * own catalogue, if one loaded. Installed translators belong to the whole application, so a text
 * fetched before a HostTranslation exists, or after it is gone, comes without it. The std::string
 * forms wrap the QString ones.
 */
#include "host/host_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/os/user_locale.h"
#include "platform/ui/bundle.h"
#include "platform/ui/qt_text.h"

namespace ZR_NS::host {

namespace {

// QCoreApplication::translate wants a context, but BundleTranslator ignores it, so the bundle's
// translations do not depend on this name.
constexpr const char* kContext = "pde-host";
// Qt's translations of its own widgets' texts: qtbase_<language>.qm.
constexpr const char* kQtTranslations = "qtbase_";

// One id with its English wording, which is both the fallback shown and the key for translation.
// The pointer refers to a string literal, so a row owns nothing.
struct TextRow {
  HostText id;
  const char* english;
};

// The wording is matched as a whole, with its & shortcut marks and %1 markers, so editing it here
// cuts the tie to its translation until the bundle's tables use the new key. "Print" and "&Print"
// are thus two keys, while Print and PrintMessageTitle share the key "Print" and cannot be
// translated differently. The order of rows is free, since lookups compare ids; an id without a
// row still compiles and shows as an empty text. Qt reads these strings as UTF-8, which the curly
// quotes and ellipses in them depend on.
constexpr TextRow kTextTable[] = {
    {HostText::PrinterLabel, "Prin&ter:"},
    {HostText::PanelLabel, "Pa&nel:"},
    {HostText::FileLabel, "&File:"},
    {HostText::ChooseFile, "C&hoose…"},
    {HostText::FileDialogTitle, "File to Print"},
    {HostText::CopiesLabel, "&Copies:"},
    {HostText::PagesLabel, "Pa&ges:"},
    {HostText::AllPages, "All"},
    {HostText::PaperLabel, "Paper si&ze:"},
    {HostText::TwoSidedLabel, "T&wo-sided:"},
    {HostText::OneSided, "One-sided"},
    {HostText::LongEdge, "Long edge"},
    {HostText::ShortEdge, "Short edge"},
    {HostText::OrientationLabel, "Or&ientation:"},
    {HostText::Portrait, "Portrait"},
    {HostText::Landscape, "Landscape"},
    {HostText::SaveDefaults, "&Save as Defaults"},
    {HostText::Reset, "&Reset"},
    {HostText::Cancel, "C&ancel"},
    {HostText::Print, "Print"},
    {HostText::SummarySetting, "Setting"},
    {HostText::SummaryValue, "Value"},
    {HostText::PrinterMessageTitle, "Printer"},
    {HostText::PrintMessageTitle, "Print"},
    {HostText::StateIdle, "idle"},
    {HostText::StateProcessing, "printing"},
    {HostText::StateStopped, "stopped"},
    {HostText::DefaultMark, "default"},
    {HostText::NotAccepting, "not accepting jobs"},
    {HostText::FileOnly, "file only"},
    {HostText::NoScheduler, "no print scheduler at %1"},
    {HostText::LookingForPrinters, "Looking for printers…"},
    {HostText::StoppedNotice,
     "%1 is stopped: a job printed now waits in the queue until the printer is resumed."},
    {HostText::RejectingNotice, "%1 does not accept jobs now."},
    {HostText::FileOnlyNotice,
     "No print scheduler at %1: this printer is only its PPD file, and printing needs the "
     "scheduler."},
    {HostText::NoPanelNotice,
     "The printer's PPD is not a ZR450-9's: it prints without the Color Options panel."},
    {HostText::BadPageRange, "The page range “%1” cannot be printed. %2"},
    {HostText::ConflictWarning, "These options conflict: %1."},
    {HostText::PrintAnyway, "Print anyway?"},
    {HostText::PrintButton, "&Print"},
    {HostText::LayoutPane, "Layout"},
    {HostText::PaperHandlingPane, "Paper Handling"},
    {HostText::PrinterFeaturesPane, "Printer Features"},
    {HostText::SummaryPane, "Summary"},
    {HostText::JobGroup, "Copies and Pages"},
    {HostText::PagesPerSheetLabel, "Pages per sh&eet:"},
    {HostText::PageOrderLabel, "Page &order:"},
    {HostText::OrderLeftToRight, "Left to right, then down"},
    {HostText::OrderRightToLeft, "Right to left, then down"},
    {HostText::OrderTopToBottom, "Top to bottom, then right"},
    {HostText::OrderTopToBottomRight, "Top to bottom, then left"},
    {HostText::CollateCheck, "Co&llate"},
    {HostText::ReverseCheck, "Re&verse order"},
    {HostText::PageSetLabel, "Pages to pr&int:"},
    {HostText::AllPagesSet, "All pages"},
    {HostText::OddPages, "Odd pages only"},
    {HostText::EvenPages, "Even pages only"},
    {HostText::FitToPageCheck, "Scale to fit the pap&er"},
    {HostText::PaperTypeLabel, "Paper t&ype:"},
    {HostText::PaperSourceLabel, "Paper so&urce:"},
    {HostText::OutputBinLabel, "Output &bin:"},
    {HostText::GeneralGroup, "General"},
    {HostText::AdvancedGroup, "Advanced"},
    {HostText::JobPriorityLabel, "&Job priority:"},
    {HostText::HoldLabel, "Hol&d job:"},
    {HostText::HoldNone, "No, print now"},
    {HostText::HoldUntilTime, "Until the time"},
    {HostText::HoldIndefinite, "Until released"},
    {HostText::HoldTimeName, "Time to print"},
    {HostText::HoldTimeExample, "HH:MM"},
    {HostText::HoldTimeMissing,
     "The job cannot be held until “%1”. Type the time to print as hours and minutes, such as "
     "22:30."},
    {HostText::PrintFailedMessage,
     "The document was not printed. Check that the printer is switched on and the print "
     "scheduler is running, then print again; the details say what went wrong."},
    {HostText::OpenPrinterFailedMessage,
     "This printer cannot be used now. Choose another printer, or check its driver and try "
     "again; the details say what went wrong."},
    {HostText::SaveDefaultsFailedMessage,
     "The defaults were not saved, and those saved before are kept. Check that your home folder "
     "has free space and can be written to, then save again; the details say what went wrong."},
    {HostText::ResetFailedMessage,
     "The saved defaults could not all be restored. Try Reset again, or choose the options "
     "yourself; the details say what went wrong."},
    {HostText::On, "On"},
    {HostText::Off, "Off"},
    {HostText::NoOtherFeatures, "This printer has no options beyond those of the other panes."},
    {HostText::ConflictsWith, "Conflicts with %1"},
    {HostText::OptionChoice, "%1: %2"},
    {HostText::ConflictPair, "%1 and %2"},
    {HostText::SummaryName, "Summary of the print settings"},
    {HostText::JobSummaryName, "Summary of the job options"},
    {HostText::RangeBadCharacter,
     "A page range holds only page numbers, hyphens and commas, not “%1”."},
    {HostText::RangeEmptyItem, "A comma needs a page number before and after it."},
    {HostText::RangeNotANumber, "“%1” is not a page number."},
    {HostText::RangeUnfinished, "“%1” needs a first and a last page, such as 3-5."},
    {HostText::RangeFromOne, "Pages are counted from 1."},
    {HostText::RangeBackwards, "The range %1 ends before it begins."},
    {HostText::RangeOverlap,
     "Each range must come after the one before it: %1 does not come after page %2."},
    {HostText::RangeTooLong, "It has %1 characters, more than the %2 a page range may have."},
    {HostText::NoFileGiven, "Choose a file to print."},
    {HostText::PreviewName, "Print preview"},
    {HostText::PreviewPreviousSheet, "Previous sheet"},
    {HostText::PreviewNextSheet, "Next sheet"},
    {HostText::PreviewProfilesNote, "The printer's own colour profiles are not shown."},
    {HostText::PreviewPageOf, "Page %1 of %2"},
    {HostText::PreviewSheetPages, "Sheet %1 of %2: pages %3"},
    {HostText::PreviewSheetPage, "Sheet %1 of %2: page %3"},
    {HostText::PreviewNoFileChosen, "There is no file to show."},
    {HostText::PreviewNoSuchFile, "There is no file %1 to show."},
    {HostText::PreviewNotRegular, "The file %1 is no regular file and cannot be shown."},
    {HostText::PreviewTooLarge, "The file is too large to show."},
    {HostText::PreviewUnreadable, "The file cannot be read."},
    {HostText::PreviewUnknownKind, "This kind of file cannot be shown."},
    {HostText::PreviewDamagedPicture, "The picture cannot be shown: it is damaged."},
    {HostText::PreviewPostScriptNotConverted, "The PostScript file cannot be converted."},
    {HostText::PreviewPostScriptFailed, "The PostScript file cannot be shown."},
    {HostText::PreviewDamagedOrLocked, "The file cannot be shown: it is damaged or locked."},
    {HostText::PreviewDamagedPage, "The page cannot be shown: the file is damaged."},
    {HostText::PreviewPageWithoutSize, "The page cannot be shown: it has no size."},
    {HostText::PreviewNotShown, "The file cannot be shown."},
    {HostText::PreviewTooSlow, "The page cannot be shown: drawing it takes too long."},
    {HostText::PreviewPageTooLarge, "The page cannot be shown: drawing it needs too much memory."},
    {HostText::ReasonMediaEmpty, "The printer is out of paper: load paper."},
    {HostText::ReasonMediaLow, "Paper is running low: load more paper soon."},
    {HostText::ReasonMediaJam, "Paper is jammed: open the printer and remove it."},
    {HostText::ReasonDoorOpen, "A door or cover of the printer is open: close it."},
    {HostText::ReasonTrayMissing, "A paper tray is missing: put it back."},
    {HostText::ReasonOutputFull, "The output tray is full: take the printed pages out."},
    {HostText::ReasonTonerLow, "Toner is running low: have a new cartridge ready."},
    {HostText::ReasonTonerEmpty, "The toner is used up: replace the cartridge."},
    {HostText::ReasonOffline,
     "The printer is offline: check that it is switched on and connected."},
    {HostText::SupplyLevel, "%1 %"},
    {HostText::SupplyLow, "%1, low"},
    {HostText::SupplyUnknown, "level unknown"},
    {HostText::SuppliesName, "Supply levels"},
    {HostText::PrintFileLocked,
     "The file “%1” is locked with a password, and the printer cannot open it. Open it in a PDF "
     "viewer and print it from there, or save a copy without the password and print that."},
    {HostText::PrintFileDamaged,
     "The file “%1” is damaged, and the printer cannot read it. Open it in a PDF viewer and "
     "print it from there, or save a repaired copy and print that. (%2)"},
    {HostText::PageChoiceNeedsPdf,
     "Pages can be chosen in this kind of file only with one page per sheet: the printer would "
     "count sheets, not pages."},
    {HostText::PageSetNeedsPdf,
     "Odd or even pages can be chosen only in a PDF or PostScript file: the printer would add a "
     "blank sheet to this kind."},
    {HostText::NoChosenPages, "None of the file's %1 pages is among the pages chosen."},
    {HostText::PagesNotPrepared, "The chosen pages of %1 cannot be prepared for printing: %2"},
    {HostText::PreviewNoChosenPages, "None of the file's pages is chosen."},
    {HostText::PreviewTwoSidedNote,
     "Two-sided: each two sheets shown are the front and back of one paper."},
    {HostText::PreviewPostScriptNote,
     "A PostScript file's own page setup can place its pages otherwise."},
};

// Answers tr() from the bundle's strings tables, whatever the context.
class BundleTranslator : public QTranslator {
 public:
  // Keeps the bundle's address without owning it; lookups read through it for as long as the
  // translator is installed.
  explicit BundleTranslator(const platform::Bundle* bundle) : bundle_(bundle) {}
  // No .qm file is loaded into this object, so the base class would call it empty, and
  // installTranslator does not announce a language change for an empty translator.
  bool isEmpty() const override { return false; }
  // The disambiguation and the plural count are dropped along with the context, so equal source
  // texts get one answer wherever they are asked for. That includes texts of Qt's own widgets when
  // the bundle has the same key.
  QString translate(const char*, const char* sourceText, const char*, int) const override {
    // A std::string must not be built from a null pointer, and an empty text has nothing to look
    // up.
    if (!sourceText || !*sourceText) return {};
    // An empty answer lets Qt show the text itself (or ask the next
    // translator, for Qt's own texts).
    const std::string key = sourceText;
    const std::string text = bundle_->localizedStringForKey(key, "");
    // An answer equal to the key counts as no translation, even where a table holds that very
    // wording. This matters for Qt's own texts: the null QString passes them on to Qt's catalogue
    // instead of settling them as English.
    return text == key ? QString() : platform::toQt(text);
  }

 private:
  const platform::Bundle* bundle_;
};

// Scans the table from the top, and the first row with the id wins.
const char* englishText(HostText id) {
  for (const auto& row : kTextTable) {
    if (row.id == id) return row.english;
  }
  // An empty string, not null, so callers can use the result as a C string without a check.
  return "";
}

}  // namespace

// Without a bundle or an application object nothing is installed and both members stay null, so
// the texts stay English. The application must therefore be created before this object; there is
// no later attempt.
HostTranslation::HostTranslation(const platform::Bundle* bundle) {
  if (!bundle || !QCoreApplication::instance()) return;
  // The same language as the bundle's tables (region first), not Qt's own
  // choice of the system locale.
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // The names are tried in order and the first catalogue that loads ends the search, so at most
  // one is installed; for the name de, qtbase_de is asked for. When none loads, qtTexts_ stays
  // null and only the bundle's translator is installed.
  for (const std::string& name : platform::localizationNames(platform::messagesLocale())) {
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(kQtTranslations + platform::toQt(name), folder)) {
      // The member takes ownership before the install because Qt keeps only the bare pointer; left
      // in the local, the translator would be destroyed at the end of this pass of the loop.
      qtTexts_ = std::move(qt);
      QCoreApplication::installTranslator(qtTexts_.get());
      break;
    }
  }
  // Installed last, asked first: what the bundle does not know goes on to Qt's.
  translator_ = std::make_unique<BundleTranslator>(bundle);
  QCoreApplication::installTranslator(translator_.get());
}

// Both are taken out while they are still whole objects, before the members destroy them, so Qt is
// not left asking a half-destroyed translator. Either pointer can be null: both after an early
// return of the constructor, qtTexts_ alone when no Qt catalogue loaded.
HostTranslation::~HostTranslation() {
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
  if (qtTexts_) QCoreApplication::removeTranslator(qtTexts_.get());
}

// Table order, with & and %1 marks left in, as the keys need them. Texts shared by two ids are
// repeated, such as "Print", so a caller that wants distinct keys must remove duplicates.
std::vector<std::string> hostEnglishTexts() {
  std::vector<std::string> texts;
  for (const auto& row : kTextTable) texts.emplace_back(row.english);
  return texts;
}

// Looks the text up anew at each call and keeps nothing, so a QString already handed out does not
// change when a translator comes or goes. Markers such as %1 are still in the result.
QString hostText(HostText id) {
  return QCoreApplication::translate(kContext, englishText(id));
}

// Translates first and fills in afterwards, so the key keeps its %1 and a translation may place it
// anywhere. SupplyLevel with "40" gives "40 %", the lone percent sign being no marker.
QString hostText(HostText id, const QString& a1) {
  return hostText(id).arg(a1);
}

// The two-argument arg() fills both markers in one pass. With two chained calls, a page range
// typed as "%2" would be put into BadPageRange first and then be replaced by the reason meant for
// the second marker. A text with a %3, such as PreviewSheetPages, keeps that marker for the caller
// to fill.
QString hostText(HostText id, const QString& a1, const QString& a2) {
  return hostText(id).arg(a1, a2);
}

std::string hostTextUtf8(HostText id) {
  return platform::fromQt(hostText(id));
}

// The argument is UTF-8 and is inserted as it stands: only the table's text is translated, so a
// word that needs translating must be translated before it is passed.
std::string hostTextUtf8(HostText id, const std::string& a1) {
  return platform::fromQt(hostText(id, platform::toQt(a1)));
}

// Goes through the QString form, so here too a marker inside an argument, as in a file name
// holding "%2", stays plain text.
std::string hostTextUtf8(HostText id, const std::string& a1, const std::string& a2) {
  return platform::fromQt(hostText(id, platform::toQt(a1), platform::toQt(a2)));
}

}  // namespace ZR_NS::host
