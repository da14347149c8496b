#include "host/script/script_steps.h"

#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <iostream>
#include <string_view>

#include "host/background_work.h"
#include "host/cups/print_job.h"
#include "host/cups/printer_defaults.h"
#include "host/png_file.h"
#include "host/script/json_text.h"
#include "host/script/outlets.h"
#include "host/script/state_report.h"
#include "host/script/step_forms.h"
#include "host/script/tool_tip_shot.h"
#include "host/script/user_input.h"
#include "host/window/conflict_warning.h"
#include "host/window/dialog_window.h"
#include "platform/ui/widgets.h"

namespace ZR_NS::host {

using Args = std::vector<std::string>;
using StepFn = bool (*)(ScriptRunner& run, const Args& args, std::string* error);

// What a step does; its written form is in step_forms.
struct StepRow {
  // Must also be known to findStepForm: parseStep refuses a name that is missing from either side.
  std::string_view name;
  // Reads its arguments by index without checking, since parseStep lets through only the number of
  // words the form asks for.
  StepFn run;
};

namespace {

// How long a step waits for the preview's page before it reports.
constexpr int kPreviewWaitMs = 30000;

// The word that cancels the next open panel.
constexpr std::string_view kCancelWord = "-";

// The whole word must be the number: "12" and "-3" pass, while "", " 12", "+5", "12x" and a value
// too large for int fail. After "12x" *out already holds 12, so it counts only when the answer is
// true.
bool toInt(const std::string& s, int* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end;
}

// Comes before any use of run.panel() in a step that cannot do without a panel.
bool needPanel(ScriptRunner& run, std::string* error) {
  if (run.panel()) return true;
  *error = "no panel is open: " + run.panels()->noPanelReason();
  return false;
}

bool openPanelAsADialogDoes(ScriptRunner& run, std::string* error);

// The control a step acts on. A panel not yet shown is shown and restored
// first, as a dialog does before anyone can touch it: else a later step's
// show and restore (submit's, say) undid the change.
QWidget* outlet(ScriptRunner& run, const std::string& name, std::string* error) {
  if (!openPanelAsADialogDoes(run, error)) return nullptr;
  QWidget* w = findOutlet(run.panelView(), name);
  if (!w) *error = "unknown outlet " + name;
  return w;
}

bool intArg(const std::string& word, const char* what, int* out, std::string* error) {
  if (toInt(word, out)) return true;
  *error = std::string(what) + " must be an integer, not \"" + word + "\"";
  return false;
}

bool stepView(ScriptRunner& run, const Args&, std::string* error) {
  if (!needPanel(run, error)) return false;
  QWidget* w = run.frame()->embed(run.panel()->panelView());
  if (!w) {
    *error = "the panel has no view (its layout did not load)";
    return false;
  }
  // From here on outlets are looked up under this view, and openPanelAsADialogDoes takes the panel
  // as opened.
  run.setPanelView(w);
  // A print dialog that puts a panel on screen tells it so.
  run.panel()->willShow();
  // Sized last, so that whatever willShow changed in the view is counted.
  run.window()->adjustSize();
  return true;
}

bool stepWillShow(ScriptRunner& run, const Args&, std::string* error) {
  if (!needPanel(run, error)) return false;
  run.panel()->willShow();
  return true;
}

bool stepRestore(ScriptRunner& run, const Args&, std::string* error) {
  return needPanel(run, error) && restorePanel(run.panel(), error);
}

bool stepSave(ScriptRunner& run, const Args&, std::string* error) {
  return needPanel(run, error) && savePanel(run.panel(), error);
}

bool stepPrint(ScriptRunner& run, const Args&, std::string* error) {
  return needPanel(run, error) && panelAgreesToPrint(run.panel(), error);
}

// Print and Save as Defaults are only pressed on a panel the dialog opened
// (its view asked for, its values restored); straight to submit, the job
// carried the controls as they were before any restore.
bool openPanelAsADialogDoes(ScriptRunner& run, std::string* error) {
  // Without a panel there is nothing to open and the job options serve alone. With a view already
  // set, a second restore would overwrite what the script has changed in the controls since.
  if (!run.panel() || run.panelView()) return true;
  return stepView(run, {}, error) && stepRestore(run, {}, error);
}

bool stepHide(ScriptRunner& run, const Args&, std::string* error) {
  if (!needPanel(run, error)) return false;
  run.panel()->shouldHide();
  return true;
}

bool stepKeys(ScriptRunner& run, const Args&, std::string* error) {
  if (!needPanel(run, error)) return false;
  run.report(jsonStringArray(run.panel()->supportedPPDOptionKeys()));
  return true;
}

bool stepSummary(ScriptRunner& run, const Args&, std::string* error) {
  if (!needPanel(run, error)) return false;
  platform::ValueRef info = run.panel()->summaryInfo();
  std::vector<std::string> order;
  if (info) {
    if (platform::ValueRef list = info->get(platform::kSummaryDisplayOrderKey)) {
      // A null item becomes an empty name instead of being dropped, so the order keeps its length.
      for (const auto& item : list->items()) order.push_back(item ? item->stringValue() : "");
    }
  }
  if (run.summaryAsText()) {
    // Without a summary the order is empty too, so the loop never reaches the null info.
    for (const auto& name : order) {
      // A name in the order that has no value still gets its line, as "name: " with nothing behind
      // it.
      platform::ValueRef v = info->get(name);
      run.report(name + ": " + (v ? v->stringValue() : std::string()));
    }
    return true;
  }
  JsonObject items;
  if (info) {
    for (const auto& [key, value] : info->entries()) {
      // The display order is reported under "order" and would appear twice if it stayed among the
      // items. An item the order does not name is still reported here.
      if (key != platform::kSummaryDisplayOrderKey) items.add(key, platform::toJson(value));
    }
  }
  run.report(JsonObject().add("order", jsonStringArray(order)).add("items", items.str()).str());
  return true;
}

// Null when no plug-in is loaded; the state and discovery steps then report a default, empty piece
// of work instead of failing.
platform::PDEPlugInPrincipal* principal(ScriptRunner& run) {
  LoadedPlugin* plugin = run.panels()->plugin();
  return plugin ? plugin->principal() : nullptr;
}

bool stepState(ScriptRunner& run, const Args&, std::string*) {
  platform::PDEPlugInPrincipal* p = principal(run);
  const platform::BackgroundWorkReport work =
      p ? p->backgroundWork() : platform::BackgroundWorkReport{};
  std::string preview, printerStatus;
  if (auto* dialog = dynamic_cast<DialogWindow*>(run.window())) {
    dialog->preview()->waitForPicture(kPreviewWaitMs);
    preview = dialog->preview()->report();
    printerStatus = dialog->printerStatusReport();
  }
  run.report(stateReport(run.panelView(), backgroundStateName(work.state), preview, printerStatus));
  return true;
}

// Gives the background work until its deadline to finish, where the state step only reads how far
// it is.
bool stepDiscovery(ScriptRunner& run, const Args&, std::string*) {
  platform::PDEPlugInPrincipal* p = principal(run);
  const platform::BackgroundWorkReport work =
      p ? p->finishBackgroundWork(backgroundWorkDeadline()) : platform::BackgroundWorkReport{};
  run.report(JsonObject().add("discovery", backgroundWorkJson(work)).str());
  return true;
}

// Null means that *error is set, so the caller has only to return false.
DialogWindow* needDialog(ScriptRunner& run, const char* step, std::string* error) {
  auto* dialog = dynamic_cast<DialogWindow*>(run.window());
  if (!dialog) {
    *error = std::string("there is no dialog window: the ") + step + " step is for pde-host dialog";
  }
  return dialog;
}

bool stepWindow(ScriptRunner& run, const Args&, std::string* error) {
  DialogWindow* dialog = needDialog(run, "window", error);
  if (dialog) dialog->waitForPrinterList();
  if (dialog) run.report(dialog->windowReport());
  return dialog != nullptr;
}

bool stepPreview(ScriptRunner& run, const Args& a, std::string* error) {
  DialogWindow* dialog = needDialog(run, "preview", error);
  if (!dialog) return false;
  PreviewWidget* preview = dialog->preview();
  if (!preview->waitForPicture(kPreviewWaitMs)) {
    *error = "the preview was not drawn within " + std::to_string(kPreviewWaitMs) + " ms";
    return false;
  }
  // Without a page, the preview's message as the dialog shows it.
  const QImage image = preview->picture().isNull() ? preview->grab().toImage() : preview->picture();
  std::string reason;
  if (!writePngFile(image, a[0], &reason)) {
    *error = "cannot write the preview " + a[0] + ": " + reason;
    return false;
  }
  return true;
}

bool stepPrinterList(ScriptRunner& run, const Args&, std::string* error) {
  DialogWindow* dialog = needDialog(run, "printer-list", error);
  if (dialog) dialog->waitForPrinterList();
  if (dialog) dialog->showPrinterList();
  return dialog != nullptr;
}

bool stepPane(ScriptRunner& run, const Args& a, std::string* error) {
  int index = 0;
  if (!intArg(a[0], "INDEX", &index, error)) return false;
  DialogWindow* dialog = needDialog(run, "pane", error);
  if (dialog) dialog->showPane(index);
  return dialog != nullptr;
}

bool stepKey(ScriptRunner& run, const Args& a, std::string* error) {
  // An open modal window keeps input from the windows behind it, so the key goes there first.
  QWidget* target = openModalWindow();
  if (!target) target = run.window();
  return userPressKey(target, a[0], error);
}

bool stepSettings(ScriptRunner& run, const Args&, std::string*) {
  run.report(platform::toJson(run.panels()->settings()->toDictionary()));
  return true;
}

bool stepSelect(ScriptRunner& run, const Args& a, std::string* error) {
  int index = 0;
  if (!intArg(a[1], "INDEX", &index, error)) return false;
  QWidget* w = outlet(run, a[0], error);
  // The lookup and the action each set *error themselves; the action is skipped when the outlet is
  // unknown.
  return w && userSelectItem(w, index, error);
}

bool stepCheck(ScriptRunner& run, const Args& a, std::string* error) {
  int state = 0;
  if (!intArg(a[1], "the state", &state, error)) return false;
  QWidget* w = outlet(run, a[0], error);
  return w && userSetCheck(w, state, error);
}

bool stepClick(ScriptRunner& run, const Args& a, std::string* error) {
  QWidget* w = outlet(run, a[0], error);
  return w && userClick(w, error);
}

bool stepHover(ScriptRunner& run, const Args& a, std::string* error) {
  QWidget* w = outlet(run, a[0], error);
  if (w) hoverOver(w);
  return w != nullptr;
}

bool stepType(ScriptRunner& run, const Args& a, std::string* error) {
  QWidget* w = outlet(run, a[0], error);
  return w && userType(w, a[1], error);
}

bool stepPaste(ScriptRunner& run, const Args& a, std::string* error) {
  QWidget* w = outlet(run, a[0], error);
  return w && userPaste(w, a[1], error);
}

bool stepSelectRow(ScriptRunner& run, const Args& a, std::string* error) {
  int row = 0;
  if (!intArg(a[1], "ROW", &row, error)) return false;
  QWidget* w = outlet(run, a[0], error);
  return w && userSelectRow(w, row, error);
}

bool stepToggle(ScriptRunner& run, const Args& a, std::string* error) {
  int row = 0, column = 0;
  if (!intArg(a[1], "ROW", &row, error) || !intArg(a[2], "COLUMN", &column, error)) return false;
  QWidget* w = outlet(run, a[0], error);
  return w && userToggleCell(w, row, column, error);
}

bool stepChooseFile(ScriptRunner&, const Args& a, std::string*) {
  // The answer is left in advance, so this step has to stand before the one that opens the panel.
  // An empty path stands for cancelling.
  platform::OpenPanel::answerNextRun(a[0] == kCancelWord ? std::string() : a[0]);
  return true;
}

bool stepScreenshot(ScriptRunner& run, const Args& a, std::string* error) {
  // The dialog's picture shows the preview's page once it is drawn.
  if (auto* dialog = dynamic_cast<DialogWindow*>(run.window())) {
    dialog->preview()->waitForPicture(kPreviewWaitMs);
  }
  QWidget* target = openModalWindow();
  if (!target) target = run.screenshotTarget();
  std::string reason;
  if (!writePngFile(grabWithToolTip(target).toImage(), a[0], &reason)) {
    *error = "cannot write the screenshot " + a[0] + ": " + reason;
    return false;
  }
  return true;
}

// The longest wait a sleep step may ask for: an hour.
constexpr int kLongestSleepMs = 3600 * 1000;

bool stepSleep(ScriptRunner&, const Args& a, std::string* error) {
  int ms = 0;
  if (!intArg(a[0], "MS", &ms, error)) return false;
  // Both ends are allowed: 0 and 3600000 pass, -1 and 3600001 are refused.
  if (ms < 0 || ms > kLongestSleepMs) {
    *error = "MS must be 0 to " + std::to_string(kLongestSleepMs) + ", not " + a[0];
    return false;
  }
  // A loop of its own keeps every window served meanwhile, a modal one too;
  // the next step waits for it to end.
  QEventLoop wait;
  // With the loop as its context, the timer cannot fire into it once the step has left and the
  // loop is gone.
  QTimer::singleShot(ms, Qt::PreciseTimer, &wait, &QEventLoop::quit);
  wait.exec();
  return true;
}

bool stepSubmit(ScriptRunner& run, const Args& a, std::string* error) {
  if (!openPanelAsADialogDoes(run, error)) return false;
  JobOptions dialogOptions;
  if (!run.jobOptions()->jobOptions(&dialogOptions, error)) return false;
  // As a dialog asks before printing, a script is told and prints.
  // The Printer Features' conflicts too, as the dialog's Print asks them.
  run.jobOptions()->refreshConflicts();
  const std::string warning =
      conflictWarning(panelConflicts({run.panelView(), run.jobOptions()->printerFeaturesPane()}));
  if (!warning.empty()) std::cerr << "pde-host: " << warning << " Printing anyway." << std::endl;
  PrintOutcome outcome;
  if (!printWithPanels(*run.panels(), a[0], dialogOptions, &outcome, error)) return false;
  run.notePrinted(outcome.job);
  JsonObject options;
  for (const auto& [name, value] : outcome.options) options.add(name, jsonString(value));
  JsonObject report;
  report.add("job", jsonInt(outcome.job))
      .add("options", options.str())
      .add("state", jsonString(queueStateName(outcome.queueState)));
  if (!outcome.notice.empty()) report.add("notice", jsonString(outcome.notice));
  run.report(report.str());
  return true;
}

// Without the panel, as the buttons do, on the job options alone.
bool stepDefaults(ScriptRunner& run, const Args&, std::string* error) {
  if (!openPanelAsADialogDoes(run, error)) return false;
  return saveQueueDefaults(*run.panels(), run.jobOptions()->defaultOptions(), error);
}

bool stepReset(ScriptRunner& run, const Args&, std::string* error) {
  // The panel goes first, so when its reset fails the job options keep their values. A run without
  // a panel resets the job options alone.
  if (run.panel() && !resetToQueueDefaults(*run.panels(), error)) return false;
  run.jobOptions()->resetToDefaults();
  return true;
}

// The order of the rows does not matter, but each name may stand only once: parseStep reads to the
// end and would take the last match.
constexpr StepRow kStepTable[] = {
    {"view", stepView},
    {"willShow", stepWillShow},
    {"restore", stepRestore},
    {"save", stepSave},
    {"print", stepPrint},
    {"hide", stepHide},
    {"keys", stepKeys},
    {"summary", stepSummary},
    {"state", stepState},
    {"discovery", stepDiscovery},
    {"window", stepWindow},
    {"printer-list", stepPrinterList},
    {"pane", stepPane},
    {"key", stepKey},
    {"settings", stepSettings},
    {"select", stepSelect},
    {"check", stepCheck},
    {"click", stepClick},
    {"hover", stepHover},
    {"type", stepType},
    {"paste", stepPaste},
    {"select-row", stepSelectRow},
    {"toggle", stepToggle},
    {"choose-file", stepChooseFile},
    {"screenshot", stepScreenshot},
    {"preview", stepPreview},
    {"submit", stepSubmit},
    {"sleep", stepSleep},
    {"defaults", stepDefaults},
    {"reset", stepReset},
};

// Only spaces and tabs separate words; a line break would count as part of one.
bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Splits off the next word; pos moves past it and the blanks after it.
std::string nextWord(const std::string& s, size_t* pos) {
  while (*pos < s.size() && isBlank(s[*pos])) ++*pos;
  // Leading blanks are gone by now. At the end of the text the word comes out empty, which
  // parseStep reads as "no more words".
  const size_t start = *pos;
  while (*pos < s.size() && !isBlank(s[*pos])) ++*pos;
  // pos stays on the blank that ended the word, and parseStep counts on that blank when it drops
  // exactly one before a text.
  return s.substr(start, *pos - start);
}

bool parseStep(const std::string& text, ParsedStep* out, std::string* error) {
  size_t pos = 0;
  const std::string name = nextWord(text, &pos);
  const StepForm* form = findStepForm(name);
  const StepRow* row = nullptr;
  for (const auto& r : kStepTable) {
    if (r.name == name) row = &r;
  }
  if (!form || !row) {
    *error = "unknown step \"" + text + "\"";
    return false;
  }
  Args args;
  // A trailing rest counts as one of the form's words but is taken whole below, blanks included,
  // so it is not split here.
  const size_t plainWords = form->lastIsRest ? form->words - 1 : form->words;
  for (size_t i = 0; i < plainWords; ++i) {
    std::string word = nextWord(text, &pos);
    if (word.empty()) break;
    args.push_back(std::move(word));
  }
  // With a form of two words whose last is a rest, "a  b c" behind the step's name gives "a" and "
  // b c": one blank separates, the other belongs to the text. If a plain word is missing, the rest
  // is not looked for and the count below fails.
  if (form->lastIsRest && args.size() == plainWords) {
    // A path starts at its first non-blank; a text after one blank, so that
    // further blanks belong to the text.
    if (plainWords == 0) {
      while (pos < text.size() && isBlank(text[pos])) ++pos;
    } else if (pos < text.size() && isBlank(text[pos])) {
      ++pos;
    }
    // An empty rest adds no argument, so a step that lacks its text is refused as malformed.
    if (pos < text.size()) args.push_back(text.substr(pos));
  } else if (!form->lastIsRest) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    // For a form of one word, "5 6 7" gives "5" and "6 7", two arguments where one is wanted.
    // Blanks at the end alone add nothing and are accepted.
    if (pos < text.size()) args.push_back(text.substr(pos));  // one word too many
  }
  if (args.size() != form->words) {
    *error = "malformed step \"" + text + "\": the form is " + std::string(form->usage);
    return false;
  }
  // Points into the constant table, so the parsed step may be moved and kept for as long as the
  // program runs.
  out->row = row;
  out->args = std::move(args);
  out->text = text;
  return true;
}

}  // namespace

// Stops at the first bad line. *parsed then holds the steps before it, so it is to be used only
// when the answer is true.
bool parseSteps(const std::vector<std::string>& steps, std::vector<ParsedStep>* parsed,
                std::string* error) {
  parsed->clear();
  for (const auto& text : steps) {
    ParsedStep step;
    if (!parseStep(text, &step, error)) return false;
    parsed->push_back(std::move(step));
  }
  return true;
}

// Screenshots show the frame until another target is set.
ScriptRunner::ScriptRunner(PanelHost* panels, PanelFrame* frame, JobOptionsPane* jobOptions,
                           QWidget* window, std::vector<ParsedStep> steps)
    : panels_(panels),
      frame_(frame),
      jobOptions_(jobOptions),
      window_(window),
      screenshotTarget_(frame),
      steps_(std::move(steps)) {}

namespace {

// Every modal window shown now.
std::vector<QPointer<QWidget>> openModalWindows() {
  std::vector<QPointer<QWidget>> out;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->isModal()) out.emplace_back(w);
  }
  return out;
}

}  // namespace

// Returns at once; the first step runs when the event loop gets to the timer, so the caller still
// has to enter that loop.
void ScriptRunner::start() {
  QTimer::singleShot(0, this, [this] { pump(); });
}

void ScriptRunner::pump() {
  if (finished_) return;
  // A step that processes events is still running: the next step waits for
  // it, unless the step opened a modal window of its own (a click that
  // opens the profile window), whose loop serves the next steps. A window
  // that was open before the step and closes meanwhile lets none through.
  if (!running_.empty()) {
    QWidget* modal = openModalWindow();
    const std::vector<QPointer<QWidget>>& before = running_.back();
    const bool opened =
        modal && std::none_of(before.begin(), before.end(),
                              [&](const QPointer<QWidget>& w) { return w == modal; });
    if (!opened) {
      QTimer::singleShot(1, this, [this] { pump(); });
      return;
    }
  }
  if (next_ >= steps_.size()) {
    finish(false, {});
    return;
  }
  const ParsedStep& step = steps_[next_++];
  running_.push_back(openModalWindows());
  // Queued before the step runs, so that it is delivered inside a modal
  // loop the step opens.
  QTimer::singleShot(0, this, [this] { pump(); });
  std::string error;
  const bool ok = step.row->run(*this, step.args, &error);
  running_.pop_back();
  if (!ok) finish(true, "step \"" + step.text + "\": " + error);
}

void ScriptRunner::finish(bool failed, const std::string& error) {
  // The first outcome stands. When a nested step fails, the loops unwind and the outer step may
  // fail too; its message must not replace the one that ended the script.
  if (finished_) return;
  finished_ = true;
  failed_ = failed;
  error_ = error;
  // Leaves every running loop, modal ones included.
  QCoreApplication::exit(failed ? 1 : 0);
}

}  // namespace ZR_NS::host
