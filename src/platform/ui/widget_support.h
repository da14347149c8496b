// Private helpers of the widget wrappers and the layout loader.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/names.h"

class QLabel;
class QPaintEvent;

namespace ZR_NS::platform {

class View;
struct Font;

// The Qt font for a font of the original toolkit, whose sizes are points of
// 1/72 inch on a 72-dpi screen: one point is one pixel there, so the size
// becomes a pixel size (Qt's points would be a third larger at 96 dpi).
// Size 0 keeps the base font's size.
QFont toQFont(const Font& font);

// Gives the label's buddy (the control it names) the label's text, without
// its closing colon, as the accessible name: a pop-up's own would be its
// selected item. A name the layout gave the control itself stays; one taken
// from the label follows the label's later texts.
void nameBuddyAfterLabel(QLabel* label);

// The widget of one of our own view classes: it paints by asking its wrapper
// (the wrapper links and unlinks itself).
class ViewWidget : public QWidget {
 public:
  using QWidget::QWidget;
  void setView(View* view) { view_ = view; }
  View* view() const { return view_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  View* view_ = nullptr;
};

// Marks, for its life, the changes our own code makes to the widget's state
// (a selection, a check state, the items of a pop-up): they send no action.
// Scopes nest; main thread only. The mark is kept on the widget itself.
class ProgramChange {
 public:
  explicit ProgramChange(QWidget* widget);
  ~ProgramChange();
  ProgramChange(const ProgramChange&) = delete;
  ProgramChange& operator=(const ProgramChange&) = delete;

 private:
  QPointer<QWidget> widget_;  // the change may end the widget
};

// True while a ProgramChange scope for the widget is open.
bool isProgramChange(const QWidget* widget);

// Connects `send` to every user-level change of the widget, whoever makes
// it (mouse, keyboard, an assistive tool, a script): a pop-up's change of
// selection or its choice of the selected item again, a check box's change
// of state, a button's click (a checkable one's toggle), a table's click, a
// text field's end of editing, a tab's click. Changes made under
// ProgramChange send nothing; one change sends once, and then tells the
// observers of user changes. The connection ends with `context`. False when
// the widget has none.
bool connectUserAction(QWidget* widget, QObject* context, std::function<void()> send);

}  // namespace ZR_NS::platform
