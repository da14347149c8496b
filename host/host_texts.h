// Every text the host's own window shows, in one table, so that they can be
// translated in one place. The English text is the key: the plug-in
// bundle's strings tables, where all texts of the system live, translate it,
// through one Qt translator that answers every tr() of the host.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/names.h"

class QTranslator;

namespace ZR_NS::platform {
class Bundle;
}

namespace ZR_NS::host {

// While it lives, the host's texts (and any tr()) answer the bundle's
// translation of their English text in the user's language, the text itself
// where the tables have none; Qt's own texts (a message box's buttons, the
// file dialog) come from Qt's translations of that language where they are
// installed. The bundle must outlive it.
class HostTranslation {
 public:
  explicit HostTranslation(const platform::Bundle* bundle);
  ~HostTranslation();
  HostTranslation(const HostTranslation&) = delete;
  HostTranslation& operator=(const HostTranslation&) = delete;

 private:
  std::unique_ptr<QTranslator> translator_;
  std::unique_ptr<QTranslator> qtTexts_;
};

enum class HostText {
  PrinterLabel,
  PanelLabel,
  FileLabel,
  ChooseFile,
  FileDialogTitle,
  CopiesLabel,
  PagesLabel,
  AllPages,
  PaperLabel,
  TwoSidedLabel,
  OneSided,
  LongEdge,
  ShortEdge,
  OrientationLabel,
  Portrait,
  Landscape,
  SaveDefaults,
  Reset,
  Cancel,
  Print,
  SummarySetting,
  SummaryValue,
  PrinterMessageTitle,
  PrintMessageTitle,
  StateIdle,
  StateProcessing,
  StateStopped,
  DefaultMark,
  NotAccepting,
  FileOnly,
  NoScheduler,  // %1: the scheduler's address
  LookingForPrinters,
  StoppedNotice,    // %1: the queue
  RejectingNotice,  // %1: the queue
  FileOnlyNotice,   // %1: the scheduler's address
  NoPanelNotice,
  BadPageRange,     // %1: the text, %2: why
  ConflictWarning,  // %1: the conflicting pairs
  PrintAnyway,
  PrintButton,
  LayoutPane,
  PaperHandlingPane,
  PrinterFeaturesPane,
  SummaryPane,
  JobGroup,
  PagesPerSheetLabel,
  PageOrderLabel,
  OrderLeftToRight,
  OrderRightToLeft,
  OrderTopToBottom,
  OrderTopToBottomRight,
  CollateCheck,
  ReverseCheck,
  PageSetLabel,
  AllPagesSet,
  OddPages,
  EvenPages,
  FitToPageCheck,
  PaperTypeLabel,
  PaperSourceLabel,
  OutputBinLabel,
  GeneralGroup,
  AdvancedGroup,
  JobPriorityLabel,
  HoldLabel,
  HoldNone,
  HoldUntilTime,
  HoldIndefinite,
  HoldTimeName,
  HoldTimeExample,
  HoldTimeMissing,  // %1: the text typed
  PrintFailedMessage,
  OpenPrinterFailedMessage,
  SaveDefaultsFailedMessage,
  ResetFailedMessage,
  On,
  Off,
  NoOtherFeatures,
  ConflictsWith,  // %1: the other options
  OptionChoice,   // %1: the option, %2: its choice
  ConflictPair,   // %1, %2: the two options' choices
  SummaryName,
  JobSummaryName,
  RangeBadCharacter,  // %1: the character
  RangeEmptyItem,
  RangeNotANumber,  // %1: the item
  RangeUnfinished,  // %1: the item
  RangeFromOne,
  RangeBackwards,  // %1: the range
  RangeOverlap,    // %1: the range, %2: the page before it
  RangeTooLong,    // %1: its length, %2: the longest allowed
  NoFileGiven,
  PreviewName,
  PreviewPreviousSheet,
  PreviewNextSheet,
  PreviewProfilesNote,
  PreviewPageOf,      // %1: the page, %2: the file's pages
  PreviewSheetPages,  // %1: the sheet, %2: the sheets, %3: its pages ("1–4, 7")
  PreviewSheetPage,   // %1: the sheet, %2: the sheets, %3: its one page
  PreviewNoFileChosen,
  PreviewNoSuchFile,  // %1: the path
  PreviewNotRegular,  // %1: the path
  PreviewTooLarge,
  PreviewUnreadable,
  PreviewUnknownKind,
  PreviewDamagedPicture,
  PreviewPostScriptNotConverted,
  PreviewPostScriptFailed,
  PreviewDamagedOrLocked,
  PreviewDamagedPage,
  PreviewPageWithoutSize,
  PreviewNotShown,
  PreviewTooSlow,
  PreviewPageTooLarge,
  PrintFileLocked,   // %1: the file's name
  PrintFileDamaged,  // %1: the file's name, %2: what the PDF reader said
  ReasonMediaEmpty,
  ReasonMediaLow,
  ReasonMediaJam,
  ReasonDoorOpen,
  ReasonTrayMissing,
  ReasonOutputFull,
  ReasonTonerLow,
  ReasonTonerEmpty,
  ReasonOffline,
  SupplyLevel,  // %1: the level in percent
  SupplyLow,    // %1: the level's text
  SupplyUnknown,
  SuppliesName,
  PageChoiceNeedsPdf,
  PageSetNeedsPdf,
  NoChosenPages,     // %1: the file's pages
  PagesNotPrepared,  // %1: the file, %2: why
  PreviewNoChosenPages,
  PreviewTwoSidedNote,
  PreviewPostScriptNote,
};

// The English texts of the table, each a key of the bundle's strings tables.
std::vector<std::string> hostEnglishTexts();

// The text in the user's language (English when there is no translation).
QString hostText(HostText id);
// The same with %1, %2 filled in.
QString hostText(HostText id, const QString& a1);
QString hostText(HostText id, const QString& a1, const QString& a2);
// The same as UTF-8, for messages that leave through std::string.
std::string hostTextUtf8(HostText id);
std::string hostTextUtf8(HostText id, const std::string& a1);
std::string hostTextUtf8(HostText id, const std::string& a1, const std::string& a2);

}  // namespace ZR_NS::host
