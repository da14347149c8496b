// Loading layouts from a bundle: registered classes, standard wrappers,
// several top-level objects, outlets by name, target/action sent on a user's
// input only, and the end of a layout's objects.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "fixture_bundle.h"
#include "platform/ui/bundle.h"
#include "platform/ui/widgets.h"

namespace ZR_NS::platform {
namespace {

struct Action {
  std::string name;
  Object* sender;
  // Lets whole vectors of actions be compared. The sender is compared by address, so it must be
  // the very same object, not one like it.
  bool operator==(const Action&) const = default;
};

// Remembers every outlet it is given and every action it receives.
class Recorder : public Object {
 public:
  // Accepts every name, so a test can see all that the loader offers. The name is copied because a
  // string_view need not outlive the call.
  bool setOutlet(std::string_view name, Object* value) override {
    outlets[std::string(name)] = value;
    return true;
  }
  bool performAction(std::string_view action, Object* sender) override {
    actions.push_back({std::string(action), sender});
    return true;
  }
  std::map<std::string, Object*> outlets;
  std::vector<Action> actions;
};

class FixtureFace : public View {
 public:
  using View::View;
  // Each bindOutlet call deals with one name and one member. The second is tried only when the
  // first answers false, and false from both tells the caller that this view has no such outlet.
  bool setOutlet(std::string_view name, Object* value) override {
    return bindOutlet("menu_Choice", name, value, menu) ||
           bindOutlet("check_Option", name, value, check);
  }
  // Draws nothing and only counts, which is enough to show that a paint reached the wrapper.
  void drawRect(const Rect&) override { ++draws; }
  PopUpButton* menu = nullptr;
  CheckBox* check = nullptr;
  int draws = 0;
};

// Adds nothing to Recorder, but a type of its own lets a dynamic_cast prove that the registered
// factory made the object.
class FixtureController : public Recorder {};

class FixtureField : public Control {
 public:
  using Control::Control;
};

class Layouts : public testing::Test {
 protected:
  // The classes have to be registered before SetUp loads the first layout that uses them. Each
  // entry gives the class name, the Qt class of its widget and a factory that wraps the widget.
  static void SetUpTestSuite() {
    registerLayoutClass(
        {"FixtureFace", "QWidget", [](QWidget* w) { return std::make_unique<FixtureFace>(w); }});
    // The factory ignores its widget: a controller is a plain Object and no View, as the table in
    // MakesEachObjectOfItsClass expects.
    registerLayoutClass(
        {"FixtureController", "", [](QWidget*) { return std::make_unique<FixtureController>(); }});
    registerLayoutClass({"FixtureField", "QLineEdit",
                         [](QWidget* w) { return std::make_unique<FixtureField>(w); }});
    bundle_ = Bundle::open(test::makeFixtureBundle()).release();
  }
  static void TearDownTestSuite() {
    delete bundle_;
    bundle_ = nullptr;
  }

  // Loads the layout anew for each test, so moved widgets and recorded actions do not carry over.
  // A fatal failure here keeps the test body from running, so the bodies use nib unchecked.
  void SetUp() override {
    ASSERT_NE(bundle_, nullptr);
    nib = bundle_->loadNibNamed("Fixture", &owner);
    ASSERT_NE(nib, nullptr);
  }

  template <class T>
  T* named(const std::string& name) {
    // Null stands for an unknown name as well as for an object of another class. Most callers use
    // the result directly, so a wrong name ends in a crash and not in a failed expectation.
    return dynamic_cast<T*>(nib->objectNamed(name));
  }

  // Shows the first face in the main view's container, as a host would.
  FixtureFace* showFirstFace() {
    auto* face = named<FixtureFace>("firstFace");
    // The face comes out of the layout as a widget without a parent, so it must join the container
    // before the main view can show it as part of its window.
    named<View>("faceContainer")->addSubview(face);
    named<View>("mainView")->widget()->show();
    return face;
  }

  static Bundle* bundle_;
  // Declared before nib, so it is destroyed after it: the layout's objects end while the owner
  // they send actions to is still there.
  Recorder owner;
  std::unique_ptr<Nib> nib;
};
Bundle* Layouts::bundle_ = nullptr;

TEST_F(Layouts, MakesEachObjectOfItsClass) {
  struct Expected {
    const char* name;
    // A type cannot be stored in a table, so each row brings its own cast as a function. The
    // lambdas capture nothing and so convert to plain pointers.
    bool (*is)(Object*);
    const char* qtClass;  // of the widget, "" for no view
  };
  static const Expected table[] = {
      {"firstFace", [](Object* o) { return dynamic_cast<FixtureFace*>(o) != nullptr; }, "QWidget"},
      {"controller", [](Object* o) { return dynamic_cast<FixtureController*>(o) != nullptr; }, ""},
      {"field_Name", [](Object* o) { return dynamic_cast<FixtureField*>(o) != nullptr; },
       "QLineEdit"},
      {"menu_Choice", [](Object* o) { return dynamic_cast<PopUpButton*>(o) != nullptr; },
       "QComboBox"},
      {"check_Option", [](Object* o) { return dynamic_cast<CheckBox*>(o) != nullptr; },
       "QCheckBox"},
      {"button_Go", [](Object* o) { return dynamic_cast<PushButton*>(o) != nullptr; },
       "QPushButton"},
      {"text_Title", [](Object* o) { return dynamic_cast<Label*>(o) != nullptr; }, "QLabel"},
      {"tab_Pages", [](Object* o) { return dynamic_cast<TabView*>(o) != nullptr; }, "QTabWidget"},
      {"box_Group", [](Object* o) { return dynamic_cast<Box*>(o) != nullptr; }, "QGroupBox"},
      {"tab_First", [](Object* o) { return dynamic_cast<View*>(o) != nullptr; }, "QWidget"},
      {"faceContainer", [](Object* o) { return dynamic_cast<View*>(o) != nullptr; }, "QWidget"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    Object* object = nib->objectNamed(row.name);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(row.is(object));
    auto* view = dynamic_cast<View*>(object);
    // A row without a Qt class must not be a view: for "controller" the cast gives null and the
    // string is empty, so both sides are false.
    EXPECT_EQ(view != nullptr, *row.qtClass != 0);
    if (view) {
      EXPECT_TRUE(view->widget()->inherits(row.qtClass));
    }
  }
  // The root is no object of the layout, nor are Qt's internal widgets.
  EXPECT_EQ(nib->objectNamed("fixtureRoot"), nullptr);
  for (const auto& [name, object] : nib->objects()) EXPECT_FALSE(name.starts_with("qt_")) << name;
  EXPECT_EQ(named<TabView>("tab_Pages")->labelOfTabViewItemAtIndex(1), "Second");
  EXPECT_EQ(named<PopUpButton>("menu_Choice")->numberOfItems(), 3);
}

TEST_F(Layouts, ContainerChildrenBecomeHiddenTopLevelObjects) {
  std::vector<std::string> names;
  for (QWidget* w : nib->topLevelWidgets()) {
    names.push_back(w->objectName().toStdString());
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_TRUE(w->isHidden());
  }
  // The order counts too. "controller" is in the list because its widget is kept, although the
  // object made for it is no view.
  EXPECT_EQ(names, (std::vector<std::string>{"mainView", "firstFace", "secondFace", "controller",
                                             "button_Orphan"}));
}

// The loader offers every object under its own name to the owner and to the other objects. The
// face shows the typed way, through bindOutlet, and the controller the recorded one.
TEST_F(Layouts, SetsOutletsOnTheOwnerAndOnEveryObject) {
  for (const auto& [name, object] : nib->objects()) {
    EXPECT_EQ(owner.outlets[name], object) << name;
  }
  auto* face = named<FixtureFace>("firstFace");
  EXPECT_EQ(face->menu, named<PopUpButton>("menu_Choice"));
  EXPECT_EQ(face->check, named<CheckBox>("check_Option"));
  auto* controller = named<FixtureController>("controller");
  EXPECT_EQ(controller->outlets["firstFace"], face);
}

TEST_F(Layouts, ActionsGoToTheirTargetsOnUserInputOnly) {
  showFirstFace();
  auto* menu = named<PopUpButton>("menu_Choice");
  auto* check = named<CheckBox>("check_Option");
  auto* go = named<PushButton>("button_Go");
  auto* controller = named<FixtureController>("controller");

  // Changes made by the program must send nothing, so both recorders are checked while still
  // empty, before any input.
  menu->selectItemAtIndex(1);
  check->setIntValue(1);
  check->setIntValue(0);
  EXPECT_TRUE(owner.actions.empty());
  EXPECT_TRUE(controller->actions.empty());

  // The program left the menu at index 1, so one press of the down key moves it to 2. That is the
  // single change that sends "selectItem:", and the index is checked at the end.
  QTest::keyClick(menu->comboBox(), Qt::Key_Down);
  QTest::mouseClick(go->widget(), Qt::LeftButton, {}, go->widget()->rect().center());
  QTest::mouseClick(check->widget(), Qt::LeftButton, {}, check->widget()->rect().center());
  EXPECT_EQ(owner.actions, (std::vector<Action>{{"selectItem:", menu}, {"go:", go}}));
  EXPECT_EQ(controller->actions, (std::vector<Action>{{"constraints:", check}}));
  EXPECT_EQ(menu->indexOfSelectedItem(), 2);
}

TEST_F(Layouts, AControlWithAnUnknownTargetStaysUnwired) {
  auto* orphan = named<PushButton>("button_Orphan");
  // Gives the parentless button a definite size, so the click lands inside it: the center of a 60
  // by 24 rectangle is (29, 11).
  orphan->widget()->resize(60, 24);
  QTest::mouseClick(orphan->widget(), Qt::LeftButton, {}, orphan->widget()->rect().center());
  EXPECT_TRUE(owner.actions.empty());
}

TEST_F(Layouts, RegisteredViewsPaintThroughDrawRect) {
  auto* face = showFirstFace();
  // grab() renders the widget at once, with no wait for the event loop. Showing the face may have
  // painted it already, hence at least one draw and not exactly one.
  face->widget()->grab();
  EXPECT_GE(face->draws, 1);
}

// The host reparents the panel's view into its own window; the faces live in
// the view's container. Ending the layout deletes each widget once.
TEST_F(Layouts, EndingTheLayoutDeletesReparentedWidgetsOnce) {
  QWidget hostWindow;
  auto* face = showFirstFace();
  auto* main = named<View>("mainView");
  main->widget()->setParent(&hostWindow);
  // A QPointer turns null when its widget is deleted, whoever deletes it. The three cover the view
  // moved to the host, the face inside that view, and a face that was never moved.
  QPointer<QWidget> mainWidget = main->widget(), faceWidget = face->widget(),
                    second = named<View>("secondFace")->widget();
  // Must come before hostWindow goes out of scope, since a Qt parent deletes its children.
  // Deleting the main view takes the face along, so the layout must not delete that face again.
  nib.reset();
  EXPECT_TRUE(mainWidget.isNull());
  EXPECT_TRUE(faceWidget.isNull());
  EXPECT_TRUE(second.isNull());
  EXPECT_TRUE(hostWindow.findChildren<QWidget*>().isEmpty());
}

// Unlike the Fixture layout, whose root is dropped and whose children become the top-level
// widgets, this one has a window as its root, and the root itself is the object.
TEST_F(Layouts, SingleRootIsTheOneTopLevelObject) {
  Recorder windowOwner;
  auto windowNib = bundle_->loadNibNamed("Window", &windowOwner);
  ASSERT_NE(windowNib, nullptr);
  auto* window = dynamic_cast<Window*>(windowNib->objectNamed("fixtureWindow"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->title(), "Fixture");
  EXPECT_EQ(windowNib->topLevelWidgets(), (std::vector<QWidget*>{window->widget()}));
  EXPECT_EQ(windowOwner.outlets["button_Close"], windowNib->objectNamed("button_Close"));
}

TEST_F(Layouts, MissingLayoutAnswersNull) {
  Recorder other;
  EXPECT_EQ(bundle_->loadNibNamed("NoSuchLayout", &other), nullptr);
  EXPECT_EQ(bundle_->loadNibNamed("", &other), nullptr);
  EXPECT_TRUE(other.outlets.empty());
}

// The window of a layout runs modally and its button ends the loop, the way
// the profile window's OK and Cancel do.
class ClosingOwner : public Recorder {
 public:
  bool performAction(std::string_view action, Object* sender) override {
    // Records first, so that the test can still check the action and its sender after the loop has
    // ended.
    Recorder::performAction(action, sender);
    if (action == "closeWindow:") stopModal();
    return true;
  }
};

TEST_F(Layouts, LayoutWindowRunsModallyUntilItsButtonStopsIt) {
  ClosingOwner windowOwner;
  auto windowNib = bundle_->loadNibNamed("Window", &windowOwner);
  ASSERT_NE(windowNib, nullptr);
  auto* window = dynamic_cast<Window*>(windowNib->objectNamed("fixtureWindow"));
  auto* close = dynamic_cast<PushButton*>(windowNib->objectNamed("button_Close"));
  ASSERT_TRUE(window && close);
  // Queued beforehand because runModalForWindow does not return until the window is done. The zero
  // timer fires once the modal loop handles events, so the click arrives inside the run.
  QTimer::singleShot(0, [close] {
    QTest::mouseClick(close->widget(), Qt::LeftButton, {}, close->widget()->rect().center());
  });
  EXPECT_EQ(runModalForWindow(window), kModalResponseStop);
  // Fatal on purpose: the next line reads the first element, which must exist.
  ASSERT_EQ(windowOwner.actions.size(), 1u);
  EXPECT_EQ(windowOwner.actions[0].sender, close);
}

}  // namespace
}  // namespace ZR_NS::platform
