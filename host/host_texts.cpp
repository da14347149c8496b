#include "host_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/bundle.h"
#include "platform/qt_text.h"
#include "platform/user_locale.h"

namespace ZR_NS::host {

namespace {

constexpr const char* kContext = "pde-host";
// Qt's translations of its own widgets' texts: qtbase_<language>.qm.
constexpr const char* kQtTranslations = "qtbase_";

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
    {HostText::LookingForPrinters, "Looking for printers…"},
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

// Answers tr() from the bundle's strings tables, whatever the context.
class BundleTranslator : public QTranslator {
 public:
  explicit BundleTranslator(const platform::Bundle* bundle) : bundle_(bundle) {}
  bool isEmpty() const override { return false; }
  QString translate(const char*, const char* sourceText, const char*, int) const override {
    if (!sourceText || !*sourceText) return {};
    // An empty answer lets Qt show the text itself (or ask the next
    // translator, for Qt's own texts).
    const std::string key = sourceText;
    const std::string text = bundle_->localizedStringForKey(key, "");
    return text == key ? QString() : platform::toQt(text);
  }

 private:
  const platform::Bundle* bundle_;
};

const char* englishText(HostText id) {
  for (const auto& row : kTextTable) {
    if (row.id == id) return row.english;
  }
  return "";
}

}  // namespace

HostTranslation::HostTranslation(const platform::Bundle* bundle) {
  if (!bundle || !QCoreApplication::instance()) return;
  // The same language as the bundle's tables (region first), not Qt's own
  // choice of the system locale.
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const std::string& name : platform::localizationNames(platform::messagesLocale())) {
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(kQtTranslations + platform::toQt(name), folder)) {
      qtTexts_ = std::move(qt);
      QCoreApplication::installTranslator(qtTexts_.get());
      break;
    }
  }
  // Installed last, asked first: what the bundle does not know goes on to Qt's.
  translator_ = std::make_unique<BundleTranslator>(bundle);
  QCoreApplication::installTranslator(translator_.get());
}

HostTranslation::~HostTranslation() {
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
  if (qtTexts_) QCoreApplication::removeTranslator(qtTexts_.get());
}

std::vector<std::string> hostEnglishTexts() {
  std::vector<std::string> texts;
  for (const auto& row : kTextTable) texts.emplace_back(row.english);
  return texts;
}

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
