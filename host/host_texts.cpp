#include "host_texts.h"

#include <QCoreApplication>

#include "platform/qt_text.h"

namespace ZR_NS::host {

namespace {

constexpr const char* kContext = "pde-host";

struct TextRow {
  HostText id;
  const char* english;
};

constexpr TextRow kTextTable[] = {
    {HostText::PrinterLabel, "Printer:"},
    {HostText::PanelLabel, "Panel:"},
    {HostText::FileLabel, "File:"},
    {HostText::ChooseFile, "Choose…"},
    {HostText::FileDialogTitle, "File to Print"},
    {HostText::CopiesLabel, "Copies:"},
    {HostText::PagesLabel, "Pages:"},
    {HostText::AllPages, "All"},
    {HostText::PaperLabel, "Paper size:"},
    {HostText::TwoSidedLabel, "Two-sided:"},
    {HostText::OneSided, "One-sided"},
    {HostText::LongEdge, "Long edge"},
    {HostText::ShortEdge, "Short edge"},
    {HostText::OrientationLabel, "Orientation:"},
    {HostText::Portrait, "Portrait"},
    {HostText::Landscape, "Landscape"},
    {HostText::SaveDefaults, "Save as Defaults"},
    {HostText::Reset, "Reset"},
    {HostText::Cancel, "Cancel"},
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
    {HostText::StoppedNotice,
     "%1 is stopped: a job printed now waits in the queue until the printer is resumed."},
    {HostText::RejectingNotice, "%1 does not accept jobs now."},
    {HostText::FileOnlyNotice,
     "No print scheduler at %1: this printer is only its PPD file, and printing needs the "
     "scheduler."},
    {HostText::NoPanelNotice,
     "The printer's PPD is not a ZR450-9's: it prints without the Color Options panel."},
    {HostText::BadPageRange, "the page range \"%1\" is not valid: %2"},
    {HostText::ConflictWarning, "These options conflict: %1."},
    {HostText::PrintAnyway, "Print anyway?"},
};

const char* englishText(HostText id) {
  for (const auto& row : kTextTable) {
    if (row.id == id) return row.english;
  }
  return "";
}

}  // namespace

QString hostText(HostText id) {
  return QCoreApplication::translate(kContext, englishText(id));
}

QString hostText(HostText id, const QString& a1) {
  return hostText(id).arg(a1);
}

QString hostText(HostText id, const QString& a1, const QString& a2) {
  return hostText(id).arg(a1, a2);
}

std::string hostTextUtf8(HostText id) {
  return platform::fromQt(hostText(id));
}

std::string hostTextUtf8(HostText id, const std::string& a1) {
  return platform::fromQt(hostText(id, platform::toQt(a1)));
}

std::string hostTextUtf8(HostText id, const std::string& a1, const std::string& a2) {
  return platform::fromQt(hostText(id, platform::toQt(a1), platform::toQt(a2)));
}

}  // namespace ZR_NS::host
