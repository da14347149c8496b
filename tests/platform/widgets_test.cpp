// The widget wrappers over real Qt widgets: selection, values, target/action
// from user signals only, and the container promises of addSubview and
// replaceSubview.
#include <gtest/gtest.h>

#include <QFont>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/widgets.h"
#include "support/case_names.h"

namespace ZR_NS::platform {
namespace {

// Counts the actions it receives, by name.
class ActionRecorder : public Object {
 public:
  bool performAction(std::string_view action, Object* sender) override {
    // The name is a view that may not outlive the call, so it is copied into a string. The sender
    // is kept as a bare pointer for comparing and is not owned.
    received.emplace_back(std::string(action), sender);
    return true;
  }
  std::vector<std::pair<std::string, Object*>> received;
};

// Titles count from zero, so four items are Item 0 to Item 3. The first one added becomes the
// selection, and tests that need another make it themselves.
std::unique_ptr<PopUpButton> popUpWith(int items) {
  auto button = PopUpButton::create();
  for (int i = 0; i < items; ++i) button->addItemWithTitle("Item " + std::to_string(i));
  return button;
}

// ---- pop-up button ----

struct SelectCase {
  int32_t before;  // selection made first
  int32_t select;  // then this one
  int32_t after;   // what indexOfSelectedItem answers
};

class PopUpSelection : public testing::TestWithParam<SelectCase> {};

// Selecting twice tells a refused index from a cleared selection: with four items, 2 then 4 stays
// at 2, while 2 then -1 gives -1.
TEST_P(PopUpSelection, SelectsWithinItemsAndIgnoresTheRest) {
  const SelectCase c = GetParam();
  auto button = popUpWith(4);
  button->selectItemAtIndex(c.before);
  button->selectItemAtIndex(c.select);
  EXPECT_EQ(button->indexOfSelectedItem(), c.after);
  EXPECT_EQ(button->intValue(), c.after);
}

// The last row starts from no selection: an index out of range must leave that as it is and not
// fall back to the first item.
INSTANTIATE_TEST_SUITE_P(Widgets, PopUpSelection,
                         testing::Values(SelectCase{2, 3, 3}, SelectCase{2, 0, 0},
                                         SelectCase{2, -1, -1},  // -1 clears
                                         SelectCase{2, 4, 2},    // at the count: unchanged
                                         SelectCase{2, 99, 2}, SelectCase{2, -2, 2},
                                         SelectCase{-1, 4, -1}),
                         [](const testing::TestParamInfo<SelectCase>& info) {
                           // Both numbers go into the name, since 4 is selected after 2 and after
                           // -1, and test names must differ.
                           return "select_" + test::numberName(info.param.select) + "_after_" +
                                  test::numberName(info.param.before);
                         });

TEST(PopUpButton, TitlesBeyondTheItemsAreEmpty) {
  auto button = popUpWith(2);
  EXPECT_EQ(button->itemTitleAtIndex(1), "Item 1");
  EXPECT_EQ(button->itemTitleAtIndex(2), "");
  EXPECT_EQ(button->itemTitleAtIndex(-1), "");
  // Without a selection there is no title to answer, so the string is empty.
  button->selectItemAtIndex(-1);
  EXPECT_EQ(button->stringValue(), "");
  button->removeAllItems();
  EXPECT_EQ(button->numberOfItems(), 0);
  EXPECT_EQ(button->indexOfSelectedItem(), -1);
}

TEST(PopUpButton, ItemsAddedInOneBatchFollowTheOthersInOrderAndKeepTheSelection) {
  auto button = popUpWith(2);
  button->selectItemAtIndex(1);
  // The repeated A makes an item of its own: 2 + 3 gives five items, with A at index 2 and again
  // at index 4.
  button->addItemsWithTitles({"A", "B", "A"});
  button->addItemsWithTitles({});
  ASSERT_EQ(button->numberOfItems(), 5);
  EXPECT_EQ(button->itemTitleAtIndex(2), "A");
  EXPECT_EQ(button->itemTitleAtIndex(3), "B");
  EXPECT_EQ(button->itemTitleAtIndex(4), "A");
  EXPECT_EQ(button->indexOfSelectedItem(), 1);
  auto empty = PopUpButton::create();
  empty->addItemsWithTitles({"Only"});
  EXPECT_EQ(empty->itemTitleAtIndex(0), "Only");
}

TEST(PopUpButton, KeepsRepresentedObjectsPerItem) {
  auto button = popUpWith(3);
  button->setRepresentedObjectAtIndex(1, "/Profiles/a.icc");
  // Index 7 lies beyond the three items, so the write is dropped, and reading it gives an empty
  // string as for an item without an object.
  button->setRepresentedObjectAtIndex(7, "/ignored");
  EXPECT_EQ(button->representedObjectAtIndex(1), "/Profiles/a.icc");
  EXPECT_EQ(button->representedObjectAtIndex(0), "");
  EXPECT_EQ(button->representedObjectAtIndex(7), "");
}

TEST(PopUpButton, ProgramSelectionSendsNoActionButAUserChoiceDoes) {
  auto button = popUpWith(3);
  ActionRecorder owner;
  ASSERT_TRUE(button->setTargetAction(&owner, "selectItem:"));
  button->selectItemAtIndex(2);
  button->selectItemAtIndex(-1);
  // Leaves index 1 selected, from which the Down key below moves to 2.
  button->setIntValue(1);
  EXPECT_TRUE(owner.received.empty());

  QTest::keyClick(button->comboBox(), Qt::Key_Down);
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].first, "selectItem:");
  // The sender is the wrapper, not the Qt widget inside it.
  EXPECT_EQ(owner.received[0].second, button.get());
  EXPECT_EQ(button->indexOfSelectedItem(), 2);
}

// ---- check box ----

struct CheckCase {
  int32_t set;
  // Both intValue() and shortValue() answer this. It differs from the number set only for 2, which
  // reads back as 1.
  int32_t read;
  Qt::CheckState state;
};

class CheckBoxValues : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckBoxValues, MapsStatesToValues) {
  const CheckCase c = GetParam();
  auto box = CheckBox::create();
  box->setIntValue(c.set);
  EXPECT_EQ(box->intValue(), c.read);
  EXPECT_EQ(box->shortValue(), c.read);
  // Reads the Qt widget directly, so a wrapper that merely remembered the number would fail.
  EXPECT_EQ(static_cast<QCheckBox*>(box->widget())->checkState(), c.state);
}

INSTANTIATE_TEST_SUITE_P(Widgets, CheckBoxValues,
                         testing::Values(CheckCase{1, 1, Qt::Checked},
                                         CheckCase{0, 0, Qt::Unchecked},
                                         CheckCase{-1, -1, Qt::PartiallyChecked},
                                         CheckCase{2, 1, Qt::Checked}),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                           return "set_" + test::numberName(info.param.set);
                         });

// A check box with a title, sized to fit it, clicked in its middle.
std::unique_ptr<CheckBox> titledCheckBox() {
  auto box = CheckBox::create();
  box->setTitle("Economy Print");
  // A check box takes a click only over its indicator and text, so at a larger default size its
  // centre could miss them.
  box->widget()->resize(box->widget()->sizeHint());
  return box;
}

void click(View* view) {
  QTest::mouseClick(view->widget(), Qt::LeftButton, {}, view->widget()->rect().center());
}

// A user's click on a mixed box used to be able to cycle back into mixed.
TEST(CheckBox, UserClicksLeaveTheMixedStateForGood) {
  auto box = titledCheckBox();
  box->setIntValue(-1);
  std::vector<int32_t> seen;
  // It takes three clicks: a box that still had three states would go from mixed to checked, then
  // to unchecked, and return to mixed at the third.
  for (int i = 0; i < 3; ++i) {
    click(box.get());
    seen.push_back(box->intValue());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 1}));
}

TEST(CheckBox, ClickSendsTheActionButSettingTheValueDoesNot) {
  auto box = titledCheckBox();
  ActionRecorder owner;
  box->setTargetAction(&owner, "constraints:");
  box->setIntValue(1);
  box->setIntValue(0);
  EXPECT_TRUE(owner.received.empty());
  click(box.get());
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(box->intValue(), 1);
}

// ---- changes that come without a click ----

// Does the program's own changes to a fresh control, then one change of its
// state as an assistive tool or a caller of the widget itself makes it.
struct OtherChangeCase {
  const char* what;
  std::unique_ptr<Control> (*make)();
  // Runs while the action target is already set. The test calls it without a check, so a row with
  // nothing to do gives an empty function.
  void (*programChanges)(Control* control);
  // Gets the Qt widget and not the control, so the change goes past the wrapper's own methods.
  void (*change)(QWidget* widget);
  int32_t after;  // intValue once changed (a push button has none: 0)
};

void PrintTo(const OtherChangeCase& c, std::ostream* os) {
  *os << c.what;
}

// Returns void because ASSERT requires it. A failed ASSERT leaves only this function, and the
// calling test goes on.
void doAccessibleAction(QWidget* widget, const QString& action) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  ASSERT_TRUE(face && face->actionInterface());
  // Checked first, so that a widget without this action fails here and not later as an action that
  // was never sent.
  ASSERT_TRUE(face->actionInterface()->actionNames().contains(action));
  face->actionInterface()->doAction(action);
}

std::unique_ptr<Control> makeCheckBox() {
  return titledCheckBox();
}
std::unique_ptr<Control> makeEmptyPopUp() {
  return PopUpButton::create();
}
std::unique_ptr<Control> makeCheckablePushButton() {
  auto button = PushButton::create();
  // Without this the button has no checked state, and so no toggle for the assistive tool to
  // perform.
  static_cast<QAbstractButton*>(button->widget())->setCheckable(true);
  return button;
}

// The program's changes leave a state from which the last change is a real one: 0 toggles to 1,
// index 0 moves to 2. A mixed box counts as checked in Qt, so toggling turns it off and gives 0,
// where a click would give 1.
const OtherChangeCase kOtherChangeCases[] = {
    {"check box toggled by an assistive tool", makeCheckBox,
     [](Control* c) {
       c->setIntValue(1);
       c->setIntValue(0);
     },
     [](QWidget* w) { doAccessibleAction(w, QAccessibleActionInterface::toggleAction()); }, 1},
    {"mixed check box toggled by an assistive tool", makeCheckBox,
     [](Control* c) { c->setIntValue(-1); },
     [](QWidget* w) { doAccessibleAction(w, QAccessibleActionInterface::toggleAction()); }, 0},
    {"pop-up selection set on the widget itself", makeEmptyPopUp,
     [](Control* c) {
       auto* popUp = static_cast<PopUpButton*>(c);
       popUp->addItemWithTitle("First");  // an empty pop-up selects its first item
       // Emptying and refilling moves Qt's own current index as a side effect, and none of those
       // moves may reach the target.
       popUp->removeAllItems();
       popUp->addItemsWithTitles({"A", "B", "C"});
       popUp->selectItemAtIndex(1);
       popUp->setIntValue(0);
     },
     [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(2); }, 2},
    {"checkable push button toggled by an assistive tool", makeCheckablePushButton, [](Control*) {},
     [](QWidget* w) { doAccessibleAction(w, QAccessibleActionInterface::toggleAction()); }, 0},
};

class OtherChanges : public testing::TestWithParam<OtherChangeCase> {};

// Such changes used to skip the action: the rules, the summary and the
// conflict check never saw them.
TEST_P(OtherChanges, SendTheActionOnceAsAClickDoesButProgramChangesDoNot) {
  const OtherChangeCase& c = GetParam();
  auto control = c.make();
  ActionRecorder owner;
  // Set before the program's changes, since without a target they could send nothing and the check
  // on them would prove nothing.
  ASSERT_TRUE(control->setTargetAction(&owner, "changed:"));
  c.programChanges(control.get());
  EXPECT_TRUE(owner.received.empty()) << "a change by the program sent the action";
  c.change(control->widget());
  // One change may make Qt emit several signals, yet the action must arrive once. ASSERT also
  // guards the access to the first entry.
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].second, control.get());
  EXPECT_EQ(control->intValue(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Widgets, OtherChanges, testing::ValuesIn(kOtherChangeCases),
                         [](const testing::TestParamInfo<OtherChangeCase>& info) {
                           return test::caseName(info.param.what);
                         });

// A mixed box the assistive tool turned off used to cycle back into mixed at
// the next click.
TEST(CheckBox, LeavingMixedWithoutAClickLeavesItForGood) {
  auto box = titledCheckBox();
  box->setIntValue(-1);
  // Goes from mixed to off. With the third state still enabled, the click that follows would lead
  // from off to mixed and read -1 instead of 1.
  doAccessibleAction(box->widget(), QAccessibleActionInterface::toggleAction());
  ASSERT_EQ(box->intValue(), 0);
  click(box.get());
  EXPECT_EQ(box->intValue(), 1);
}

TEST(Control, ObserversHearOfEveryActionAUserChangeSent) {
  auto box = titledCheckBox();
  ActionRecorder owner;
  box->setTargetAction(&owner, "changed:");
  std::vector<size_t> actionsSeen;
  {
    // Bounds the observer's life: once this object is destroyed the callback no longer runs, so
    // the click after the block adds no entry.
    QObject context;
    // Records how many actions the owner had when the observer ran: a 1 means the action was sent
    // first and the observer told after it.
    observeUserChanges(&context, [&] { actionsSeen.push_back(owner.received.size()); });
    box->setIntValue(1);
    doAccessibleAction(box->widget(), QAccessibleActionInterface::toggleAction());
  }
  click(box.get());  // the observer's context is gone
  EXPECT_EQ(actionsSeen, (std::vector<size_t>{1}));
}

TEST(Control, DisabledControlTakesNoUserInput) {
  QWidget container;
  auto button = PushButton::create(&container);
  button->widget()->resize(80, 24);
  ActionRecorder owner;
  button->setTargetAction(&owner, "go:");
  button->setEnabled(false);
  EXPECT_FALSE(button->isEnabled());
  QTest::mouseClick(button->widget(), Qt::LeftButton, {}, button->widget()->rect().center());
  EXPECT_TRUE(owner.received.empty());
  button->setEnabled(true);
  // The control's own flag, not its container's.
  container.setEnabled(false);
  // Qt's own isEnabled() would answer false here, as a disabled parent disables its children.
  EXPECT_TRUE(button->isEnabled());
}

TEST(Control, ANullTargetDisconnects) {
  auto button = PushButton::create();
  button->widget()->resize(80, 24);
  ActionRecorder owner;
  button->setTargetAction(&owner, "go:");
  // The null target takes the place of the first one, whatever action name comes with it.
  button->setTargetAction(nullptr, "go:");
  QTest::mouseClick(button->widget(), Qt::LeftButton, {}, button->widget()->rect().center());
  EXPECT_TRUE(owner.received.empty());
}

TEST(Label, KeepsTextPlainAndAnswersItsObjectValue) {
  auto label = Label::create();
  // By default a Qt label may take text with tags for rich text; here the tags must come back as
  // plain characters.
  label->setObjectValue(Value::string("<b>Light</b>"));
  EXPECT_EQ(label->stringValue(), "<b>Light</b>");
  EXPECT_EQ(label->objectValue()->stringValue(), "<b>Light</b>");
  label->setIntValue(-12);
  EXPECT_EQ(label->intValue(), -12);
}

TEST(TabView, AddressesTabsByPosition) {
  auto tabs = TabView::create(4);
  ASSERT_EQ(tabs->numberOfTabViewItems(), 4);
  tabs->setLabelOfTabViewItemAtIndex(3, "Simulation");
  // Four tabs have positions 0 to 3, so 4 is past the end: writing is ignored and reading answers
  // an empty label. Selecting 9 below likewise keeps tab 2.
  tabs->setLabelOfTabViewItemAtIndex(4, "Nowhere");
  EXPECT_EQ(tabs->labelOfTabViewItemAtIndex(3), "Simulation");
  EXPECT_EQ(tabs->labelOfTabViewItemAtIndex(4), "");
  tabs->selectTabViewItemAtIndex(2);
  tabs->selectTabViewItemAtIndex(9);
  EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 2);
}

// The original toolkit's point is a pixel of its 72-dpi screen: 17 points
// are 17 pixels high, not Qt's 17 points (about 23 pixels at 96 dpi).
TEST(Font, TakesTheToolkitsPointsAsPixelsOrKeepsTheStandardSize) {
  auto label = Label::create();
  // Copied before any font is set, because size 0 asks for this standard size.
  const QFont standard = label->widget()->font();
  label->setFont(systemFontOfSize(0));
  // A Qt font holds its size either in pixels or in points and answers -1 for the other, so both
  // are compared.
  EXPECT_EQ(label->widget()->font().pixelSize(), standard.pixelSize());
  EXPECT_DOUBLE_EQ(label->widget()->font().pointSizeF(), standard.pointSizeF());
  label->setFont(userFontOfSize(17));
  EXPECT_EQ(label->widget()->font().pixelSize(), 17);
  label->setFont(systemFontOfSize(9.4));
  EXPECT_EQ(label->widget()->font().pixelSize(), 9);
}

// ---- views and the container promises ----

// One step: "+A" adds A, "A>B" replaces A with B.
struct ContainerCase {
  // Used as the test's name unchanged, so it may hold no spaces or signs.
  const char* name;
  // Faces are single letters because the test reads a step by character position: the letter at 1
  // for an add, those at 0 and 2 for a replacement.
  std::vector<std::string> steps;
  std::string subviews;  // the container's subviews in order, e.g. "B"
  // In alphabetical order and not in subview order, as the faces sit in a map sorted by letter.
  std::string shown;     // the faces not hidden
};

class ContainerPromises : public testing::TestWithParam<ContainerCase> {};

TEST_P(ContainerPromises, HoldAfterTheSteps) {
  const ContainerCase& c = GetParam();
  auto container = View::create();
  container->setBounds(Rect{0, 0, 300, 200});
  std::map<char, std::unique_ptr<View>> faces;
  for (char f : std::string("AB")) {
    faces[f] = View::create();
    faces[f]->widget()->setObjectName(QString(QChar(f)));
    // Hidden at the start, so a face counts as shown only if addSubview() or replaceSubview()
    // showed it.
    faces[f]->widget()->hide();
  }
  for (const auto& step : c.steps) {
    if (step[0] == '+') {
      container->addSubview(faces[step[1]].get());
    } else {
      container->replaceSubview(faces[step[0]].get(), faces[step[2]].get());
    }
  }
  std::string subviews, shown;
  for (View* v : container->subviews()) subviews += v->name();
  for (auto& [f, view] : faces) {
    // Asks isHidden() and not isVisible(), because the container itself is not shown and its
    // children would all count as invisible.
    if (!view->widget()->isHidden()) shown += f;
  }
  EXPECT_EQ(subviews, c.subviews);
  EXPECT_EQ(shown, c.shown);
  // A widget lives once in the container, however often it was added.
  for (auto& [f, view] : faces) {
    EXPECT_LE(container->widget()->findChildren<QWidget*>(QString(QChar(f))).size(), 1);
  }
}

// SwitchBack step by step: the adds give B, then B and A; B>A leaves A; adding B gives A and B;
// A>B leaves B. A replacement whose old view is not in the container does nothing, so B>A on A
// alone keeps A, and B>B brings in no B.
INSTANTIATE_TEST_SUITE_P(
    Widgets, ContainerPromises,
    testing::Values(ContainerCase{"AddTwice", {"+A", "+A"}, "A", "A"},
                    ContainerCase{"SwitchFaces", {"+B", "+A", "B>A"}, "A", "A"},
                    ContainerCase{"SwitchBack", {"+B", "+A", "B>A", "+B", "A>B"}, "B", "B"},
                    ContainerCase{"ShowShownFaceAgain", {"+A", "+A", "A>A"}, "A", "A"},
                    ContainerCase{"ReplaceNonSubview", {"+A", "B>A"}, "A", "A"},
                    ContainerCase{"ReplaceNonSubviewWithNew", {"+A", "B>B"}, "A", "A"},
                    ContainerCase{"ReplaceAddsTheNewView", {"+A", "A>B"}, "B", "B"},
                    ContainerCase{"ReplaceInEmptyContainer", {"A>B"}, "", ""}),
    [](const testing::TestParamInfo<ContainerCase>& info) { return info.param.name; });

TEST(View, SubviewFillsTheContainerAndFollowsItsSize) {
  auto container = View::create();
  container->setBounds(Rect{0, 0, 300, 200});
  auto face = View::create();
  // Differs from the container's size, so that the geometry checked below can only come from
  // addSubview().
  face->setBounds(Rect{0, 0, 50, 40});
  container->addSubview(face.get());
  EXPECT_EQ(face->widget()->parentWidget(), container->widget());
  EXPECT_EQ(face->widget()->geometry(), QRect(0, 0, 300, 200));
  container->setBounds(Rect{0, 0, 320, 240});
  EXPECT_EQ(face->bounds().width, 320);
  EXPECT_EQ(face->bounds().height, 240);
  // A shown container resized by its window (the host's dialog).
  container->widget()->show();
  // Resized through Qt and not by setBounds(), so the subview can follow only if the container
  // notices its widget's own resize.
  container->widget()->resize(400, 260);
  EXPECT_EQ(face->widget()->size(), QSize(400, 260));
}

TEST(View, BoundsKeepTheOriginAndSizeTheWidget) {
  auto view = View::create();
  view->setBounds(Rect{7, 9, 120, 80});
  const Rect b = view->bounds();
  EXPECT_EQ(b.x, 7);
  EXPECT_EQ(b.y, 9);
  EXPECT_EQ(view->widget()->size(), QSize(120, 80));
}

TEST(View, WrapperOutlivedByItsWidgetLeavesTheWidgetAlone) {
  auto* raw = new QComboBox;
  // Turns null when the widget is deleted, so it shows whether the wrapper took the widget along.
  QPointer<QComboBox> guard(raw);
  { PopUpButton wrapper(raw); }
  // ASSERT, because deleting raw after the wrapper had already done so would be a double delete.
  ASSERT_FALSE(guard.isNull());
  delete raw;
}

TEST(View, WrapperOfADeletedWidgetAnswersNeutralValues) {
  auto* raw = new QComboBox;
  raw->addItem("One");
  PopUpButton wrapper(raw);
  // The wrapper lives on without its widget, and each call below has to notice that: queries
  // answer as for an empty pop-up, and the selection has nothing to act on.
  delete raw;
  EXPECT_EQ(wrapper.widget(), nullptr);
  EXPECT_EQ(wrapper.indexOfSelectedItem(), -1);
  EXPECT_EQ(wrapper.numberOfItems(), 0);
  wrapper.selectItemAtIndex(0);
  EXPECT_FALSE(wrapper.isEnabled());
}

// A parentless widget made by create() belongs to the wrapper until a
// container adopts it.
TEST(View, CreateOwnsTheWidgetOnlyWhileItHasNoParent) {
  QPointer<QWidget> loose, adopted;
  // Lives outside the block, so that its widget still holds the adopted one after both wrappers
  // are gone.
  auto container = View::create();
  {
    auto a = View::create();
    auto b = View::create();
    loose = a->widget();
    adopted = b->widget();
    container->addSubview(b.get());
  }
  EXPECT_TRUE(loose.isNull());
  EXPECT_FALSE(adopted.isNull());
}

// Paints through the wrapper's drawRect.
class CountingView : public View {
 public:
  using View::View;
  void drawRect(const Rect& dirty) override {
    ++draws;
    last = dirty;
  }
  int draws = 0;
  Rect last;
};

TEST(View, ViewWidgetPaintsThroughDrawRect) {
  // A wrapper does not own a widget handed to its constructor, hence the delete at the end of the
  // test.
  CountingView view(createViewWidget());
  view.setBounds(Rect{0, 0, 40, 30});
  // Renders the widget into an image at once, so painting needs neither a shown window nor an
  // event loop.
  view.widget()->grab();
  EXPECT_GE(view.draws, 1);
  EXPECT_EQ(view.last.width, 40);
  delete view.widget();
}

}  // namespace
}  // namespace ZR_NS::platform
