// Every text the host's own window shows, in one table, so that they can be
// translated in one place. The panel's texts come from its bundle; these
// belong to the host and are looked up through Qt's translation context of
// the host.
#pragma once

#include <QString>
#include <string>

#include "platform/names.h"

namespace ZR_NS::host {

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
  NoScheduler,      // %1: the scheduler's address
  StoppedNotice,    // %1: the queue
  RejectingNotice,  // %1: the queue
  FileOnlyNotice,   // %1: the scheduler's address
  NoPanelNotice,
  BadPageRange,     // %1: the text, %2: why
  ConflictWarning,  // %1: the conflicting pairs
  PrintAnyway,
};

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
