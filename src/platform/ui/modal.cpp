/*
 * Runs dialogs in nested modal loops and keeps the running ones on a stack, innermost last.
 * Windows and the open panel both go through runModal, which pushes a run, blocks in exec and pops
 * the run again. stopModal marks the top run before ending its dialog, and that mark tells the
 * caller a stop from the dialog's own result. The open panel first takes an answer left by
 * answerNextRun and then shows no dialog.
 */
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <optional>

#include "platform/ui/qt_text.h"
#include "platform/ui/widgets.h"

namespace ZR_NS::platform {

namespace {

// One running modal loop; window is null for an open panel.
struct ModalRun {
  Window* window = nullptr;
  // Becomes null when the dialog is destroyed during its loop, so stopModal can test it.
  QPointer<QDialog> dialog;
  bool stopped = false;
};

std::vector<ModalRun>& modalRuns() {
  static std::vector<ModalRun> runs;
  return runs;
}

// Runs the dialog's nested loop as the innermost modal run; answers whether
// stopModal ended it and the dialog's own result.
std::pair<bool, int> runModal(Window* window, QDialog* dialog) {
  auto& runs = modalRuns();
  runs.push_back(ModalRun{window, dialog, false});
  // The run is found again by position, not by reference, because a nested run may make the vector
  // reallocate. A first run has depth 1 and entry 0; one nested in it has depth 2 and entry 1.
  const size_t depth = runs.size();
  const int code = dialog->exec();
  // Loops end innermost first, so this run is on top again.
  const bool stopped = runs.size() >= depth && runs[depth - 1].stopped;
  runs.resize(depth - 1);
  return {stopped, code};
}

// The answer lives on the application object, which a host and the plug-in
// loaded into it share, so a host's answer reaches the plug-in's own copy of
// this code.
constexpr const char* kOpenPanelAnswerProperty = "zr450OpenPanelAnswer";

// An empty string is still a pending answer; nullopt stores an invalid variant, which removes the
// property.
void setPendingOpenPanelAnswer(std::optional<std::string> answer) {
  ensureApplication();
  qApp->setProperty(kOpenPanelAnswerProperty,
                    answer ? QVariant(QString::fromStdString(*answer)) : QVariant());
}

std::optional<std::string> takePendingOpenPanelAnswer() {
  if (!qApp) return std::nullopt;
  const QVariant v = qApp->property(kOpenPanelAnswerProperty);
  if (!v.isValid()) return std::nullopt;
  // Cleared on reading, so one answer serves one run.
  qApp->setProperty(kOpenPanelAnswerProperty, QVariant());
  return v.toString().toStdString();
}

}  // namespace

// ---- Window ----------------------------------------------------------------

Window::Window(QDialog* dialog) : View(dialog) {}

QDialog* Window::dialog() const {
  return static_cast<QDialog*>(widget());
}

void Window::setTitle(const std::string& title) {
  if (QDialog* d = dialog()) d->setWindowTitle(toQt(title));
}

std::string Window::title() const {
  QDialog* d = dialog();
  return d ? fromQt(d->windowTitle()) : std::string();
}

void Window::center() {
  QDialog* d = dialog();
  if (!d) return;
  QRect area;
  if (QWidget* parent = d->parentWidget()) {
    area = parent->window()->frameGeometry();
  } else if (QScreen* screen = d->screen() ? d->screen() : QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  // Both centres are relative to their own rectangles: an area of 1000 x 800 at 0,0 and a dialog
  // of 200 x 100 give 499,399 - 99,49 = 400,350. With neither parent nor screen the area stays
  // invalid and the dialog is not moved.
  if (area.isValid()) d->move(area.center() - d->rect().center());
}

void Window::close() {
  if (QDialog* d = dialog()) d->close();
}

int runModalForWindow(Window* window) {
  QDialog* dialog = window ? window->dialog() : nullptr;
  if (!dialog) return kModalResponseAbort;
  ensureApplication();
  const auto [stopped, code] = runModal(window, dialog);
  return stopped ? kModalResponseStop : code;
}

void stopModal() {
  auto& runs = modalRuns();
  if (runs.empty()) return;
  ModalRun& run = runs.back();
  run.stopped = true;
  if (run.dialog) run.dialog->done(kModalResponseStop);
}

Window* modalWindow() {
  const auto& runs = modalRuns();
  // Open panels have no window and are skipped, so the window beneath one is answered.
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    if (it->window) return it->window;
  }
  return nullptr;
}

// ---- OpenPanel -------------------------------------------------------------

void OpenPanel::answerNextRun(const std::string& path) {
  setPendingOpenPanelAnswer(path);
}

bool OpenPanel::runModalForDirectory(const std::string& directory, const std::string& file,
                                     const std::vector<std::string>& types) {
  url_.clear();
  if (std::optional<std::string> answer = takePendingOpenPanelAnswer()) {
    url_ = *answer;
    // An empty answer counts as a cancelled panel.
    return !url_.empty();
  }
  ensureApplication();
  QFileDialog dialog(nullptr, QString(), toQt(directory));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!types.empty()) {
    QStringList patterns;
    for (const auto& type : types) {
      // Both ".png" and "png" become the pattern "*.png".
      const std::string extension = type.starts_with('.') ? type.substr(1) : type;
      patterns << QStringLiteral("*.") + toQt(extension);
    }
    dialog.setNameFilter(QStringLiteral("(%1)").arg(patterns.join(' ')));
  }
  if (!file.empty()) dialog.selectFile(toQt(file));
  const auto [stopped, code] = runModal(nullptr, &dialog);
  if (stopped || code != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  url_ = fromQt(chosen.first());
  return true;
}

}  // namespace ZR_NS::platform
