// Toolkit views and controls. Each wraps a real Qt widget that the layout (or
// the caller) owns; the wrapper never deletes it (except a parentless widget
// that create() made for it). The host's promises hold:
// selecting from the program sends no action; index -1 clears a pop-up;
// adding a view that is already a subview does not add it twice; replacing a
// view that is not a subview changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/values.h"

class QWidget;
class QComboBox;
class QCheckBox;
class QLabel;
class QAbstractButton;
class QTabWidget;
class QGroupBox;
class QDialog;
class QObject;

namespace ZR_NS::platform {

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
};

struct Font {
  double pointSize = 0;
  bool user = false;  // the user font rather than the system font
};
Font systemFontOfSize(double points);
Font userFontOfSize(double points);

// Whether a window system is named: DISPLAY, WAYLAND_DISPLAY, or a Qt
// platform chosen with QT_QPA_PLATFORM. Without one no window reaches a screen.
bool windowSystemNamed();

// Creates the QApplication (offscreen when there is no display) if none exists.
void ensureApplication();

// Calls `changed` after each user-level change of a control that has a
// target/action or is watched for changes (once they have run), while
// `context` lives: a host follows the panel's values with it (its summary).
void observeUserChanges(QObject* context, std::function<void()> changed);

// A plain widget for a view of our own: it paints by calling its wrapper's
// drawRect. The layout loader makes these for classes registered with base
// "QWidget"; code that builds a view without a layout may use it too.
QWidget* createViewWidget(QWidget* parent = nullptr);

class View : public Object {
 public:
  explicit View(QWidget* widget);
  ~View() override;
  // A view on a new view widget. Without a parent the wrapper owns the widget
  // while it has no parent (a container that adopts it owns it from then on).
  static std::unique_ptr<View> create(QWidget* parent = nullptr);
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  QWidget* widget() const;   // null once the widget is gone
  std::string name() const;  // the layout's object name

  Rect bounds() const;
  void setBounds(const Rect& r);
  Rect frame() const;
  bool isFlipped() const { return true; }

  // Shows v inside this view, filling it and following its size; a view that
  // is already a subview is left as it is.
  void addSubview(View* v);
  // Hides oldView (it stays parented but is no longer a subview) and puts
  // newView in its place, adding it when needed, never twice. Nothing when
  // oldView is not a subview.
  void replaceSubview(View* oldView, View* newView);
  bool isSubview(const View* v) const;
  const std::vector<View*>& subviews() const { return subviews_; }

  void setEnabled(bool enabled);
  bool isEnabled() const;  // the view's own flag, whatever its container's
  void setHidden(bool hidden);

  // Target/action: `target->performAction(action, this)` runs on every
  // user-level change of the widget, whoever makes it (mouse, keyboard, an
  // assistive tool, a script): a pop-up's choice, a check box's change of
  // state, a button's or table's click, a text field's end of editing. It
  // never runs for a change made through these wrappers (selecting from the
  // program). A later call replaces the earlier pair; a null target
  // disconnects. Answers false when the widget has no user signal.
  bool setTargetAction(Object* target, std::string action);

  // Called when the toolkit paints the view; draws nothing by default.
  virtual void drawRect(const Rect& dirty) { (void)dirty; }

 protected:
  // From now on the wrapper deletes its widget at its end if the widget then
  // has no parent (the create() functions use it).
  void ownWidgetWhileParentless();

 private:
  struct Guard;
  std::unique_ptr<Guard> guard_;
  Rect bounds_;
  std::vector<View*> subviews_;
};

// A control with a value and a title.
class Control : public View {
 public:
  using View::View;
  virtual int32_t intValue() const { return 0; }
  virtual void setIntValue(int32_t v) { (void)v; }
  int16_t shortValue() const { return static_cast<int16_t>(intValue()); }
  virtual std::string stringValue() const { return {}; }
  virtual void setStringValue(const std::string& s) { (void)s; }
  virtual ValueRef objectValue() const { return Value::integer(intValue()); }
  virtual void setObjectValue(const ValueRef& v) {
    setIntValue(v ? int32_t(v->integerValue()) : 0);
  }
  virtual std::string title() const { return stringValue(); }
  virtual void setTitle(const std::string& t) { setStringValue(t); }
  virtual void setFont(const Font& f);
};

class PopUpButton : public Control {  // QComboBox
 public:
  explicit PopUpButton(QComboBox* box);
  static std::unique_ptr<PopUpButton> create(QWidget* parent = nullptr);  // new widget
  QComboBox* comboBox() const;

  int32_t indexOfSelectedItem() const;            // -1 when nothing is selected
  void selectItemAtIndex(int32_t i);              // -1 clears; beyond the items changes nothing
  std::string itemTitleAtIndex(int32_t i) const;  // "" beyond the items
  int32_t numberOfItems() const;
  bool hasMenu() const { return true; }
  void removeAllItems();
  void addItemWithTitle(const std::string& title);
  // The titles appended in one change of the menu, not one by one.
  void addItemsWithTitles(const std::vector<std::string>& titles);
  void setRepresentedObjectAtIndex(int32_t i, const std::string& object);
  std::string representedObjectAtIndex(int32_t i) const;

  int32_t intValue() const override { return indexOfSelectedItem(); }
  void setIntValue(int32_t v) override { selectItemAtIndex(v); }
  std::string stringValue() const override;
  std::string title() const override;
};

class CheckBox : public Control {  // QCheckBox; state 1 on, 0 off, -1 mixed
 public:
  explicit CheckBox(QCheckBox* box);
  static std::unique_ptr<CheckBox> create(QWidget* parent = nullptr);
  int32_t intValue() const override;
  void setIntValue(int32_t v) override;
  std::string stringValue() const override;
  std::string title() const override;
  void setTitle(const std::string& t) override;
};

class Label : public Control {  // QLabel, plain text
 public:
  explicit Label(QLabel* label);
  static std::unique_ptr<Label> create(QWidget* parent = nullptr);
  int32_t intValue() const override;  // the leading integer of the text, else 0
  void setIntValue(int32_t v) override;
  std::string stringValue() const override;
  void setStringValue(const std::string& s) override;
  ValueRef objectValue() const override { return Value::string(stringValue()); }
  void setObjectValue(const ValueRef& v) override;
};

class PushButton : public Control {  // QPushButton
 public:
  explicit PushButton(QAbstractButton* button);
  static std::unique_ptr<PushButton> create(QWidget* parent = nullptr);
  std::string title() const override;
  void setTitle(const std::string& t) override;
  std::string stringValue() const override { return title(); }
};

class TabView : public View {  // QTabWidget; tabs addressed by position
 public:
  explicit TabView(QTabWidget* tabs);
  static std::unique_ptr<TabView> create(int tabs, QWidget* parent = nullptr);
  int32_t numberOfTabViewItems() const;
  void setLabelOfTabViewItemAtIndex(int32_t i, const std::string& label);
  std::string labelOfTabViewItemAtIndex(int32_t i) const;
  void selectTabViewItemAtIndex(int32_t i);
  int32_t indexOfSelectedTabViewItem() const;
};

class Box : public View {  // QGroupBox
 public:
  explicit Box(QGroupBox* box);
  std::string title() const;
  void setTitle(const std::string& t);
};

// A window run as an application-modal dialog (QDialog::exec is the nested
// modal loop).
class Window : public View {
 public:
  explicit Window(QDialog* dialog);
  QDialog* dialog() const;
  void setTitle(const std::string& title);
  std::string title() const;
  void center();  // over its parent window, else on its screen
  void close();
};

// Modal loop results.
inline constexpr int kModalResponseStop = -1000;   // ended by stopModal
inline constexpr int kModalResponseAbort = -1001;  // no window to run

// Runs the window's nested modal loop until stopModal (or until the dialog
// ends itself); answers kModalResponseStop after stopModal, otherwise the
// dialog's own result. Events, timers and posted steps keep running inside.
int runModalForWindow(Window* window);
// Ends the innermost running modal loop; nothing when none runs.
void stopModal();
// The window of the innermost running modal loop, or null.
Window* modalWindow();

// The open panel. A host (or a test) may answer the next run without a user.
class OpenPanel {
 public:
  // True when the user confirmed a file; its path is then url() (empty after
  // a cancel). `types` are file-name extensions. The run is a modal loop that
  // stopModal ends as a cancel.
  bool runModalForDirectory(const std::string& directory, const std::string& file,
                            const std::vector<std::string>& types);
  const std::string& url() const { return url_; }

  // The next run answers `path` without showing a dialog; "" cancels.
  static void answerNextRun(const std::string& path);

 private:
  std::string url_;
};

}  // namespace ZR_NS::platform
