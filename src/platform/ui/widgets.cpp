/*
 * Wraps Qt widgets in views that hold a weak pointer to their widget, so calls made after the
 * widget is gone do nothing or answer a default. User changes run from a Qt signal through
 * connectUserAction to the target's action, and then as an application event to those who called
 * observeUserChanges. Setters that would raise the same signals open a ProgramChange scope first,
 * a counter on the widget that the signal handlers check. Container views keep their subviews at
 * full size through an event filter. Titles go through the mnemonic helpers, which mark a letter
 * when a text is set and take it off again when it is read.
 */
#include "platform/ui/widgets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/ui/accessibility.h"
#include "platform/ui/mnemonics.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/widget_support.h"

namespace ZR_NS::platform {

namespace {

// Marks an accessible name that nameBuddyAfterLabel took from a label.
constexpr const char* kNamedByLabelProperty = "zrAccessibleNameFromLabel";

// A variable that is set but empty counts as missing.
bool environmentHas(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Keeps the tracked subviews of one container at the container's full size.
class FillFilter : public QObject {
 public:
  // Being a child of the container, the filter ends with it at the latest; View's destructor may
  // end it earlier.
  explicit FillFilter(QWidget* container) : QObject(container), container_(container) {
    container->installEventFilter(this);
  }
  void track(QWidget* w) {
    // Untracking first keeps a widget from being listed twice when it is added again.
    untrack(w);
    tracked_.emplace_back(w);
    fit(w);
  }
  void untrack(QWidget* w) {
    // Entries whose widget has been destroyed go at the same time, so the list does not grow with
    // dead pointers.
    std::erase_if(tracked_, [w](const QPointer<QWidget>& p) { return p.isNull() || p == w; });
  }
  void fit(QWidget* w) const {
    // A child's geometry is in its parent's coordinates, so the container's rect, which starts at
    // 0,0, covers it exactly.
    if (w && container_) w->setGeometry(container_->rect());
  }
  void fitAll() const {
    for (const auto& w : tracked_) fit(w);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt delivers the resize event after the container has its new size, so fitAll reads the new
    // rect. Answering false below lets the container handle the event itself too.
    if (watched == container_ && event->type() == QEvent::Resize) fitAll();
    return false;
  }

 private:
  QPointer<QWidget> container_;
  std::vector<QPointer<QWidget>> tracked_;
};

}  // namespace

// ---- application and fonts -------------------------------------------------

bool windowSystemNamed() {
  return environmentHas("DISPLAY") || environmentHas("WAYLAND_DISPLAY") ||
         environmentHas("QT_QPA_PLATFORM");
}

// Makes sure widgets can be built: an application that already runs, such as the host's, is used
// as it is, otherwise one is made here. Without a named window system it uses Qt's offscreen
// platform, so widgets still work with no display.
void ensureApplication() {
  if (QCoreApplication::instance()) {
    // Installed after the application's own widget interfaces, so asked
    // before them.
    namePopUpsByTheirNames();
    return;
  }
  // QApplication keeps argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "zr450";
  static char platformFlag[] = "-platform";
  static char offscreen[] = "offscreen";
  // The spare entries keep the list ending in a null: with the offscreen flag it holds three
  // arguments and the null, without it one argument and nulls.
  static char* argv[] = {name, nullptr, nullptr, nullptr};
  if (!windowSystemNamed()) {
    argv[1] = platformFlag;
    argv[2] = offscreen;
    argc = 3;
  }
  // The application lives until the process ends, as the host's own would:
  // destroying it among static destructors runs after Qt's own statics
  // (created while it was built) are gone.
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
  namePopUpsByTheirNames();
}

Font systemFontOfSize(double points) {
  return Font{points, false};
}
Font userFontOfSize(double points) {
  return Font{points, true};
}

QFont toQFont(const Font& f) {
  // The user flag only picks the base font; the size is handled the same way for both.
  QFont font =
      f.user ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QApplication::font();
  // Rounds to whole pixels, so 11.4 becomes 11 and 11.5 becomes 12. A size such as 0.3 would round
  // to 0, which Qt refuses, so 1 is the least. Zero or a negative size leaves the base font's own.
  if (f.pointSize > 0) font.setPixelSize(std::max(1, int(std::lround(f.pointSize))));
  return font;
}

void nameBuddyAfterLabel(QLabel* label) {
  QWidget* buddy = label ? label->buddy() : nullptr;
  if (!buddy) return;
  // A name without our mark was set by someone else and is kept; one with the mark came from an
  // earlier text of the label and is replaced.
  if (!buddy->accessibleName().isEmpty() && !buddy->property(kNamedByLabelProperty).toBool()) {
    return;
  }
  buddy->setAccessibleName(nameFromLabel(label->text()));
  buddy->setProperty(kNamedByLabelProperty, true);
}

void Control::setFont(const Font& f) {
  if (QWidget* w = widget()) w->setFont(toQFont(f));
}

// ---- user signals ----------------------------------------------------------

void ViewWidget::paintEvent(QPaintEvent* event) {
  // The view clears this pointer when it is destroyed, and the widget may outlive it; it then
  // paints nothing.
  if (!view_) return;
  // This is the area that needs repainting, which may be smaller than the widget.
  const QRect r = event->rect();
  view_->drawRect(Rect{double(r.x()), double(r.y()), double(r.width()), double(r.height())});
}

QWidget* createViewWidget(QWidget* parent) {
  return new ViewWidget(parent);
}

namespace {

// How many ProgramChange scopes are open for the widget. Kept on the widget,
// so that the bundle's and the host's copies of this code agree.
constexpr const char* kProgramChangeDepthProperty = "zrProgramChangeDepth";

// Nested scopes count up and down, for example 0, 1, 2, 1, 0. At 0 an invalid QVariant is stored,
// which removes the dynamic property from the widget.
void addProgramChangeDepth(QWidget* widget, int step) {
  const int depth = widget->property(kProgramChangeDepthProperty).toInt() + step;
  widget->setProperty(kProgramChangeDepthProperty, depth > 0 ? QVariant(depth) : QVariant());
}

// Told to a control's widget once its action for a user change has run. The
// panel's bundle and the host each link their own platform code, so the news
// travels as an event through the one application both share.
constexpr auto kUserChangeEvent = static_cast<QEvent::Type>(QEvent::User + 0x2C7);

// Calls `changed` for every such event in the application while it lives.
class UserChangeFilter : public QObject {
 public:
  // The context owns the filter, so observing stops when the context is destroyed.
  UserChangeFilter(QObject* context, std::function<void()> changed)
      : QObject(context), changed_(std::move(changed)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The event is not consumed, so several observers can each hear of the same change.
    if (event->type() == kUserChangeEvent) changed_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> changed_;
};

// sendEvent returns only after the filters have run, so the event can live on the stack. The
// widget is null when the action destroyed it.
void tellUserChange(QWidget* widget) {
  if (!widget) return;
  QEvent told(kUserChangeEvent);
  QCoreApplication::sendEvent(widget, &told);
}

}  // namespace

ProgramChange::ProgramChange(QWidget* widget) : widget_(widget) {
  if (widget) addProgramChangeDepth(widget, 1);
}

ProgramChange::~ProgramChange() {
  // The weak pointer is checked since the guarded change may have destroyed the widget, and its
  // counter with it.
  if (widget_) addProgramChangeDepth(widget_, -1);
}

bool isProgramChange(const QWidget* widget) {
  return widget && widget->property(kProgramChangeDepthProperty).toInt() > 0;
}

// Needs an existing application, since the filter is installed on it; without one, or with a null
// context or empty callback, nothing is observed.
void observeUserChanges(QObject* context, std::function<void()> changed) {
  if (context && changed && qApp) new UserChangeFilter(context, std::move(changed));
}

// Picks the signals by the widget's class. The check box must be tried before the general button,
// because a QCheckBox is also a QAbstractButton and would otherwise lose its mixed state.
bool connectUserAction(QWidget* widget, QObject* context, std::function<void()> act) {
  if (!widget) return false;
  // The action runs first and the observers hear of it afterwards, so they see its results. The
  // weak pointer covers an action that destroys the widget.
  const auto send = [act = std::move(act), told = QPointer<QWidget>(widget)] {
    act();
    tellUserChange(told);
  };
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // A choice changes the index and then says `activated`; choosing the
    // item already selected says `activated` alone.
    auto changeSent = std::make_shared<bool>(false);
    QObject::connect(combo, &QComboBox::currentIndexChanged, context,
                     [combo, context, send, changeSent](int index) {
                       // Index -1 means no selection, as after the items are cleared, and is no
                       // choice of the user.
                       if (index < 0 || isProgramChange(combo)) return;
                       *changeSent = true;
                       // A change without `activated` (an assistive tool's)
                       // must not swallow a later choice.
                       QMetaObject::invokeMethod(
                           context, [changeSent] { *changeSent = false; }, Qt::QueuedConnection);
                       // Choosing item 2 while item 1 is selected arrives here first, sets the
                       // flag and sends; the `activated` that follows finds the flag set and stays
                       // silent. Choosing item 2 again brings `activated` alone, with the flag
                       // clear, and that one sends.
                       send();
                     });
    QObject::connect(combo, &QComboBox::activated, context, [send, changeSent](int) {
      if (!std::exchange(*changeSent, false)) send();
    });
    return true;
  }
  if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    // Also the mixed state, which `toggled` does not tell.
    QObject::connect(check, &QCheckBox::stateChanged, context, [check, send](int) {
      if (!isProgramChange(check)) send();
    });
    return true;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // A click on a checkable button raises both `toggled` and `clicked`. This handler serves the
    // checkable ones and the next the plain ones, so one click sends once.
    QObject::connect(button, &QAbstractButton::toggled, context, [button, send](bool) {
      if (!isProgramChange(button)) send();
    });
    QObject::connect(button, &QAbstractButton::clicked, context, [button, send](bool) {
      if (!button->isCheckable()) send();
    });
    return true;
  }
  if (auto* items = qobject_cast<QAbstractItemView*>(widget)) {
    QObject::connect(items, &QAbstractItemView::clicked, context,
                     [send](const QModelIndex&) { send(); });
    return true;
  }
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    // Setting the text from the program does not raise this signal, so no ProgramChange check is
    // needed.
    QObject::connect(line, &QLineEdit::editingFinished, context, [send] { send(); });
    return true;
  }
  if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    QObject::connect(tabs, &QTabWidget::tabBarClicked, context, [send](int) { send(); });
    return true;
  }
  return false;
}

// ---- View ------------------------------------------------------------------

struct View::Guard {
  // Becomes null by itself when Qt destroys the widget, for example along with its parent.
  QPointer<QWidget> widget;
  bool ownsWidget = false;
  // Made by the first addSubview. The container owns it as a QObject child, so it can vanish
  // before the view does, hence the weak pointer.
  QPointer<FillFilter> filter;             // lives on this view's widget
  std::unique_ptr<QObject> actionContext;  // ends the target/action connection
};

View::View(QWidget* widget) : guard_(std::make_unique<Guard>()) {
  guard_->widget = widget;
  if (!widget) return;
  bounds_ = Rect{0, 0, double(widget->width()), double(widget->height())};
  // The first view to wrap the widget paints it; a second wrapper of the same widget does not take
  // over.
  if (auto* own = dynamic_cast<ViewWidget*>(widget); own && !own->view()) own->setView(this);
}

// Cuts every link from the widget back to this view before the widget itself is considered, since
// a widget with a parent lives on after the view.
View::~View() {
  QWidget* w = widget();
  if (auto* own = dynamic_cast<ViewWidget*>(w); own && own->view() == this) own->setView(nullptr);
  guard_->actionContext.reset();
  delete guard_->filter.data();
  // Even an owned widget is left alone once it has been put into a parent, because Qt then deletes
  // it with that parent.
  if (guard_->ownsWidget && w && !w->parent()) delete w;
}

std::unique_ptr<View> View::create(QWidget* parent) {
  auto view = std::make_unique<View>(createViewWidget(parent));
  if (!parent) view->ownWidgetWhileParentless();
  return view;
}

void View::ownWidgetWhileParentless() {
  guard_->ownsWidget = true;
}

QWidget* View::widget() const {
  return guard_->widget.data();
}

std::string View::name() const {
  QWidget* w = widget();
  return w ? fromQt(w->objectName()) : std::string();
}

// The origin is the one last given to setBounds, while the size is read from the widget, so a
// resize made by Qt shows up here.
Rect View::bounds() const {
  Rect r = bounds_;
  if (QWidget* w = widget()) {
    r.width = w->width();
    r.height = w->height();
  }
  return r;
}

void View::setBounds(const Rect& r) {
  bounds_ = r;
  QWidget* w = widget();
  if (!w) return;
  // Fractions are cut off: a width of 100.7 gives 100 pixels, and bounds() then answers 100.
  w->resize(int(r.width), int(r.height));
  // A hidden widget gets its resize event only when shown.
  if (guard_->filter) guard_->filter->fitAll();
}

Rect View::frame() const {
  QWidget* w = widget();
  if (!w) return Rect{0, 0, bounds_.width, bounds_.height};
  const QRect g = w->geometry();
  return Rect{double(g.x()), double(g.y()), double(g.width()), double(g.height())};
}

bool View::isSubview(const View* v) const {
  return v && std::find(subviews_.begin(), subviews_.end(), v) != subviews_.end();
}

// Puts the view's widget into this one, full size and on top. Only the pointer is kept, so the
// caller goes on owning the view. Adding null, itself, a view without a widget or one already
// added does nothing.
void View::addSubview(View* v) {
  QWidget* container = widget();
  QWidget* child = v ? v->widget() : nullptr;
  if (!container || !child || v == this || isSubview(v)) return;
  // Qt hides a widget when its parent changes, which is why show() is called below.
  if (child->parentWidget() != container) child->setParent(container);
  if (!guard_->filter) guard_->filter = new FillFilter(container);
  guard_->filter->track(child);
  child->raise();
  child->show();
  subviews_.push_back(v);
  // Comes last because the letters depend on the window the child is now in and on which controls
  // are visible there.
  refreshMnemonicScopesIn(child);
}

// The old view's widget is only hidden and stays a child of the container, so the same view can be
// added again later.
void View::replaceSubview(View* oldView, View* newView) {
  if (!isSubview(oldView) || oldView == newView) return;
  auto at = std::find(subviews_.begin(), subviews_.end(), oldView);
  // Taken before the erase, which invalidates the iterator. Replacing B by D in A, B, C gives
  // position 1: the list becomes A, C, then addSubview makes it A, C, D, and the steps below turn
  // it into A, D, C.
  const auto position = at - subviews_.begin();
  subviews_.erase(at);
  if (QWidget* old = oldView->widget()) {
    if (guard_->filter) guard_->filter->untrack(old);
    old->hide();
  }
  // A null new view makes this a plain removal; one that is already a subview keeps its place.
  if (!newView || isSubview(newView)) return;
  addSubview(newView);
  // The new view takes the old one's place in the order of subviews.
  if (isSubview(newView)) {
    // addSubview has just appended the new view, so the last entry is the one to move. The check
    // above matters because addSubview may have refused it.
    subviews_.pop_back();
    subviews_.insert(subviews_.begin() + position, newView);
  }
}

void View::setEnabled(bool enabled) {
  if (QWidget* w = widget()) w->setEnabled(enabled);
}

bool View::isEnabled() const {
  QWidget* w = widget();
  // Tells whether this widget itself was disabled. One that is grey only because its parent is
  // disabled still answers true.
  return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

void View::setHidden(bool hidden) {
  if (QWidget* w = widget()) w->setHidden(hidden);
}

// Replaces any earlier action, so a view has at most one. A null target just removes it and
// answers whether there is a widget; otherwise the answer is false when the widget's class has no
// user change to connect to.
bool View::setTargetAction(Object* target, std::string action) {
  guard_->actionContext.reset();
  QWidget* w = widget();
  if (!w || !target) return w != nullptr;
  auto context = std::make_unique<QObject>();
  // The target is held as a plain pointer and must outlive the connection, which ends with this
  // view or with the next setTargetAction.
  const bool wired = connectUserAction(
      w, context.get(), [this, target, action] { target->performAction(action, this); });
  if (wired) guard_->actionContext = std::move(context);
  return wired;
}

// ---- PopUpButton -----------------------------------------------------------

PopUpButton::PopUpButton(QComboBox* box) : Control(box) {}

std::unique_ptr<PopUpButton> PopUpButton::create(QWidget* parent) {
  auto button = std::make_unique<PopUpButton>(new QComboBox(parent));
  if (!parent) button->ownWidgetWhileParentless();
  return button;
}

QComboBox* PopUpButton::comboBox() const {
  return static_cast<QComboBox*>(widget());
}

int32_t PopUpButton::indexOfSelectedItem() const {
  QComboBox* box = comboBox();
  return box ? box->currentIndex() : -1;
}

void PopUpButton::selectItemAtIndex(int32_t i) {
  QComboBox* box = comboBox();
  // -1 is allowed and clears the selection; anything else outside the items is ignored.
  if (!box || i < -1 || i >= box->count()) return;
  const ProgramChange ours(box);
  box->setCurrentIndex(i);
}

std::string PopUpButton::itemTitleAtIndex(int32_t i) const {
  QComboBox* box = comboBox();
  if (!box || i < 0 || i >= box->count()) return {};
  return fromQt(box->itemText(i));
}

int32_t PopUpButton::numberOfItems() const {
  QComboBox* box = comboBox();
  return box ? box->count() : 0;
}

void PopUpButton::removeAllItems() {
  QComboBox* box = comboBox();
  if (!box) return;
  // Clearing moves the current index to -1, which must not count as the user's choice.
  const ProgramChange ours(box);
  box->clear();
}

void PopUpButton::addItemWithTitle(const std::string& title) {
  QComboBox* box = comboBox();
  if (!box) return;
  // The first item of an empty pop-up becomes its selection.
  const ProgramChange ours(box);
  box->addItem(toQt(title));
}

void PopUpButton::addItemsWithTitles(const std::vector<std::string>& titles) {
  QComboBox* box = comboBox();
  if (!box || titles.empty()) return;
  QStringList items;
  items.reserve(static_cast<qsizetype>(titles.size()));
  for (const std::string& title : titles) items << toQt(title);
  const ProgramChange ours(box);
  box->addItems(items);
}

void PopUpButton::setRepresentedObjectAtIndex(int32_t i, const std::string& object) {
  QComboBox* box = comboBox();
  if (!box || i < 0 || i >= box->count()) return;
  // Kept in the item's data beside its title, so changing one leaves the other as it is.
  box->setItemData(i, toQt(object), Qt::UserRole);
}

std::string PopUpButton::representedObjectAtIndex(int32_t i) const {
  QComboBox* box = comboBox();
  if (!box || i < 0 || i >= box->count()) return {};
  return fromQt(box->itemData(i, Qt::UserRole).toString());
}

std::string PopUpButton::stringValue() const {
  // With nothing selected the index is -1, for which itemTitleAtIndex answers an empty string.
  return itemTitleAtIndex(indexOfSelectedItem());
}
std::string PopUpButton::title() const {
  return stringValue();
}

// ---- CheckBox --------------------------------------------------------------

CheckBox::CheckBox(QCheckBox* box) : Control(box) {
  if (!box) return;
  // Mixed is a state the program sets; a user only turns the box on or off,
  // so the third state goes once the user has left it.
  QObject::connect(box, &QCheckBox::stateChanged, box, [box](int state) {
    // A tristate box steps from off to mixed to on. A click on a mixed box turns it on, and
    // dropping the third state here makes later clicks alternate between off and on. The program's
    // own changes are skipped, as setIntValue sets the third state itself.
    if (state != Qt::PartiallyChecked && !isProgramChange(box)) box->setTristate(false);
  });
}

std::unique_ptr<CheckBox> CheckBox::create(QWidget* parent) {
  auto box = std::make_unique<CheckBox>(new QCheckBox(parent));
  if (!parent) box->ownWidgetWhileParentless();
  return box;
}

int32_t CheckBox::intValue() const {
  auto* box = static_cast<QCheckBox*>(widget());
  return box ? checkStateValue(box->checkState()) : 0;
}

// Takes -1 for mixed, 0 for off and any other number, such as 2, for on. The scope covers the
// whole change, so no action is sent.
void CheckBox::setIntValue(int32_t v) {
  auto* box = static_cast<QCheckBox*>(widget());
  if (!box) return;
  const ProgramChange ours(box);
  if (v == -1) {
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
    return;
  }
  box->setTristate(false);
  box->setCheckState(v != 0 ? Qt::Checked : Qt::Unchecked);
}

std::string CheckBox::stringValue() const {
  return std::to_string(intValue());
}

std::string CheckBox::title() const {
  auto* box = static_cast<QCheckBox*>(widget());
  return box ? fromQt(titleWithoutGivenMnemonic(box)) : std::string();
}

void CheckBox::setTitle(const std::string& t) {
  if (auto* box = static_cast<QCheckBox*>(widget())) {
    box->setText(toQt(t));
    // Must follow setText: the text now differs from the one last given, so it is taken as a new
    // title. In a scope, "Grayscale" may then show as "&Grayscale" while title() still answers
    // "Grayscale".
    refreshMnemonics(box);
  }
}

// ---- Label -----------------------------------------------------------------

Label::Label(QLabel* label) : Control(label) {
  // PPD texts may hold '<' and must not turn into markup.
  if (label) label->setTextFormat(Qt::PlainText);
}

std::unique_ptr<Label> Label::create(QWidget* parent) {
  auto label = std::make_unique<Label>(new QLabel(parent));
  if (!parent) label->ownWidgetWhileParentless();
  return label;
}

int32_t Label::intValue() const {
  const std::string text = stringValue();
  // Reads the leading number, so "12 dpi" gives 12, and a text that starts with no number gives 0.
  return int32_t(std::strtol(text.c_str(), nullptr, 10));
}

void Label::setIntValue(int32_t v) {
  setStringValue(std::to_string(v));
}

std::string Label::stringValue() const {
  auto* label = static_cast<QLabel*>(widget());
  return label ? fromQt(titleWithoutGivenMnemonic(label)) : std::string();
}

void Label::setStringValue(const std::string& s) {
  auto* label = static_cast<QLabel*>(widget());
  if (!label) return;
  label->setText(toQt(s));
  refreshMnemonics(label);
  // Follows the text change, since the buddy's name is built from the label's current text.
  nameBuddyAfterLabel(label);
}

void Label::setObjectValue(const ValueRef& v) {
  // A null value empties the label, a string is shown as it is, and any other value is shown as a
  // whole number cut to 32 bits.
  if (!v) {
    setStringValue({});
  } else if (v->isString()) {
    setStringValue(v->stringValue());
  } else {
    setIntValue(int32_t(v->integerValue()));
  }
}

// ---- PushButton ------------------------------------------------------------

PushButton::PushButton(QAbstractButton* button) : Control(button) {}

std::unique_ptr<PushButton> PushButton::create(QWidget* parent) {
  auto button = std::make_unique<PushButton>(new QPushButton(parent));
  if (!parent) button->ownWidgetWhileParentless();
  return button;
}

std::string PushButton::title() const {
  // The cast is to the general button class because the constructor accepts any QAbstractButton,
  // not just a QPushButton.
  auto* button = static_cast<QAbstractButton*>(widget());
  return button ? fromQt(titleWithoutGivenMnemonic(button)) : std::string();
}

void PushButton::setTitle(const std::string& t) {
  if (auto* button = static_cast<QAbstractButton*>(widget())) {
    button->setText(toQt(t));
    refreshMnemonics(button);
  }
}

// ---- TabView ---------------------------------------------------------------

TabView::TabView(QTabWidget* tabs) : View(tabs) {}

std::unique_ptr<TabView> TabView::create(int tabs, QWidget* parent) {
  auto* widget = new QTabWidget(parent);
  // Each page is a view widget, so a View wrapped around it later gets its paint calls. The tab
  // widget takes ownership of the pages.
  for (int i = 0; i < tabs; ++i) widget->addTab(createViewWidget(), QString());
  auto view = std::make_unique<TabView>(widget);
  if (!parent) view->ownWidgetWhileParentless();
  return view;
}

int32_t TabView::numberOfTabViewItems() const {
  auto* tabs = static_cast<QTabWidget*>(widget());
  return tabs ? tabs->count() : 0;
}

void TabView::setLabelOfTabViewItemAtIndex(int32_t i, const std::string& label) {
  auto* tabs = static_cast<QTabWidget*>(widget());
  if (tabs && i >= 0 && i < tabs->count()) tabs->setTabText(i, toQt(label));
}

std::string TabView::labelOfTabViewItemAtIndex(int32_t i) const {
  auto* tabs = static_cast<QTabWidget*>(widget());
  if (!tabs || i < 0 || i >= tabs->count()) return {};
  return fromQt(tabs->tabText(i));
}

void TabView::selectTabViewItemAtIndex(int32_t i) {
  auto* tabs = static_cast<QTabWidget*>(widget());
  // No ProgramChange scope is needed: a tab view's action hangs on clicks on the tab bar, which
  // setCurrentIndex does not raise.
  if (tabs && i >= 0 && i < tabs->count()) tabs->setCurrentIndex(i);
}

int32_t TabView::indexOfSelectedTabViewItem() const {
  auto* tabs = static_cast<QTabWidget*>(widget());
  return tabs ? tabs->currentIndex() : -1;
}

// ---- Box -------------------------------------------------------------------

Box::Box(QGroupBox* box) : View(box) {}

std::string Box::title() const {
  auto* box = static_cast<QGroupBox*>(widget());
  return box ? fromQt(box->title()) : std::string();
}

void Box::setTitle(const std::string& t) {
  // Group box titles get no letter from the mnemonic helpers, which serve labels and buttons only,
  // so the text is set and read back directly.
  if (auto* box = static_cast<QGroupBox*>(widget())) box->setTitle(toQt(t));
}

}  // namespace ZR_NS::platform
