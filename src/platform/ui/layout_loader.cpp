#include "platform/ui/layout_loader.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QUiLoader>
#include <algorithm>
#include <map>

#include "platform/ui/bundle.h"
#include "platform/ui/mnemonics.h"
#include "platform/ui/widget_support.h"
#include "platform/ui/widgets.h"

namespace ZR_NS::platform {

namespace {

constexpr const char* kContainerProperty = "nibContainer";
constexpr const char* kActionProperty = "action";
constexpr const char* kTargetProperty = "target";
constexpr const char* kOwnerTarget = "owner";
constexpr const char* kViewBase = "QWidget";
constexpr const char* kInternalNamePrefix = "qt_";
// The table view's column titles (table_view.h).
constexpr const char* kColumnTitlesProperty = "columnTitles";
constexpr const char* kLayoutSuffix = ".ui";

std::vector<ClassDescription>& registry() {
  static std::vector<ClassDescription> classes;
  return classes;
}

const ClassDescription* findRegistered(const std::string& className) {
  for (const auto& d : registry()) {
    if (d.className == className) return &d;
  }
  return nullptr;
}

template <class Wrapper, class QtWidget>
std::unique_ptr<Object> wrap(QWidget* w) {
  return std::make_unique<Wrapper>(static_cast<QtWidget*>(w));
}

// Standard wrappers by Qt class, most derived first.
struct StandardWrapper {
  const char* qtClass;
  std::unique_ptr<Object> (*make)(QWidget* widget);
};
constexpr StandardWrapper kStandardWrappers[] = {
    {"QComboBox", wrap<PopUpButton, QComboBox>},
    {"QCheckBox", wrap<CheckBox, QCheckBox>},
    {"QAbstractButton", wrap<PushButton, QAbstractButton>},
    {"QLabel", wrap<Label, QLabel>},
    {"QTabWidget", wrap<TabView, QTabWidget>},
    {"QGroupBox", wrap<Box, QGroupBox>},
    {"QDialog", wrap<Window, QDialog>},
    {"QWidget", wrap<View, QWidget>},
};

std::unique_ptr<Object> makeStandardWrapper(QWidget* w) {
  for (const auto& row : kStandardWrappers) {
    if (w->inherits(row.qtClass)) return row.make(w);
  }
  return nullptr;
}

// Makes the widgets of registered classes; every other class is Qt's own.
class Loader : public QUiLoader {
 public:
  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    const ClassDescription* d = findRegistered(className.toStdString());
    if (!d) return QUiLoader::createWidget(className, parent, name);
    QWidget* w = nullptr;
    if (d->base.empty()) {
      w = new QWidget(parent);
      w->hide();
    } else if (d->base == kViewBase) {
      w = createViewWidget(parent);
    } else {
      w = QUiLoader::createWidget(QString::fromStdString(d->base), parent, name);
    }
    if (!w) return nullptr;
    w->setObjectName(name);
    registered_.emplace_back(w, *d);
    return w;
  }

  // The description a widget was made for, or null.
  const ClassDescription* descriptionOf(const QWidget* w) const {
    for (const auto& [widget, d] : registered_) {
      if (widget == w) return &d;
    }
    return nullptr;
  }

 private:
  std::vector<std::pair<QPointer<QWidget>, ClassDescription>> registered_;
};

// Our layouts hold only our own classes and Qt's widgets. A QUiLoader
// scans the Qt Designer plug-ins of every library path as it is made and
// loads them (and with them Qt Quick and QML, some 6 MiB); clearing its
// plug-in paths afterwards comes too late, so it is made while the
// application has no library path. The plug-ins Qt already loaded stay.
std::unique_ptr<Loader> makeLoader() {
  const QStringList libraryPaths = QCoreApplication::libraryPaths();
  QCoreApplication::setLibraryPaths({});
  auto loader = std::make_unique<Loader>();
  QCoreApplication::setLibraryPaths(libraryPaths);
  loader->clearPluginPaths();
  return loader;
}

bool isInternal(const QString& name) {
  return name.startsWith(QLatin1String(kInternalNamePrefix));
}

std::string propertyText(const QWidget* w, const char* property) {
  const QVariant v = w->property(property);
  return v.isValid() ? v.toString().toStdString() : std::string();
}

QString translated(const LayoutLoader::Translator& translate, const QString& text) {
  if (text.isEmpty()) return text;
  return QString::fromStdString(translate(text.toStdString()));
}

// The texts of one widget of the layout in the user's language.
void translateWidget(QWidget* w, const LayoutLoader::Translator& translate) {
  auto tr = [&](const QString& text) { return translated(translate, text); };
  if (auto* label = qobject_cast<QLabel*>(w)) label->setText(tr(label->text()));
  if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(tr(button->text()));
  if (auto* box = qobject_cast<QGroupBox*>(w)) box->setTitle(tr(box->title()));
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    for (int i = 0; i < combo->count(); ++i) combo->setItemText(i, tr(combo->itemText(i)));
  }
  if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    for (int i = 0; i < tabs->count(); ++i) tabs->setTabText(i, tr(tabs->tabText(i)));
  }
  if (!w->windowTitle().isEmpty()) w->setWindowTitle(tr(w->windowTitle()));
  if (!w->toolTip().isEmpty()) w->setToolTip(tr(w->toolTip()));
  if (!w->accessibleName().isEmpty()) w->setAccessibleName(tr(w->accessibleName()));
  const QVariant columns = w->property(kColumnTitlesProperty);
  if (columns.isValid()) {
    const QStringList titles = columns.typeId() == QMetaType::QStringList
                                   ? columns.toStringList()
                                   : columns.toString().split(QLatin1Char(','));
    QStringList shown;
    for (const QString& title : titles) shown.push_back(tr(title));
    // A list, so that a translation holding a comma stays one title.
    w->setProperty(kColumnTitlesProperty, shown);
  }
}

}  // namespace

struct Nib::Guards {
  std::vector<QPointer<QWidget>> topLevel;
};

Nib::Nib() : guards_(std::make_shared<Guards>()) {}

Nib::~Nib() {
  // Wrappers go first (last made, first gone); the widgets they wrapped go
  // with their top-level widget, unless that widget has been deleted already
  // by a parent it was moved into.
  while (!owned_.empty()) owned_.pop_back();
  named_.clear();
  for (const auto& w : guards_->topLevel) {
    if (w) delete w.data();
  }
}

Object* Nib::objectNamed(const std::string& name) const {
  for (const auto& [n, object] : named_) {
    if (n == name) return object;
  }
  return nullptr;
}

std::vector<QWidget*> Nib::topLevelWidgets() const {
  std::vector<QWidget*> alive;
  for (const auto& w : guards_->topLevel) {
    if (w) alive.push_back(w.data());
  }
  return alive;
}

void registerLayoutClass(ClassDescription description) {
  auto& classes = registry();
  auto it = std::find_if(classes.begin(), classes.end(), [&](const ClassDescription& d) {
    return d.className == description.className;
  });
  if (it != classes.end()) {
    *it = std::move(description);
  } else {
    classes.push_back(std::move(description));
  }
}

std::unique_ptr<Nib> LayoutLoader::load(const std::string& path, const std::string& resourceFolder,
                                        Object* owner, const Translator& translate) {
  ensureApplication();
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const std::unique_ptr<Loader> made = makeLoader();
  Loader& loader = *made;
  loader.setWorkingDirectory(QDir(QString::fromStdString(resourceFolder)));
  // The layout's texts are keys that our translator answers below; Qt's own
  // translation of them would run first and translate a translation again
  // where one is itself a key ("Profiles" -> "Profile" -> "Profil").
  loader.setTranslationEnabled(false);
  QWidget* root = loader.load(&file, nullptr);
  if (!root) return nullptr;
  if (translate) {
    translateWidget(root, translate);
    for (QWidget* w : root->findChildren<QWidget*>()) {
      if (!isInternal(w->objectName())) translateWidget(w, translate);
    }
  }
  for (QLabel* label : root->findChildren<QLabel*>()) nameBuddyAfterLabel(label);

  std::vector<QWidget*> topLevel;
  if (root->property(kContainerProperty).toBool()) {
    for (QObject* child : root->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (w && !isInternal(w->objectName())) topLevel.push_back(w);
    }
    for (QWidget* w : topLevel) {
      w->setParent(nullptr, w->windowFlags());  // keeps a dialog a dialog
      w->hide();
    }
    delete root;
  } else {
    topLevel.push_back(root);
  }

  auto nib = std::make_unique<Nib>();
  for (QWidget* w : topLevel) nib->guards_->topLevel.emplace_back(w);
  // Each face, window and tab gives its labels and buttons keys of their
  // own; the tabs of one face show one at a time.
  for (QWidget* w : topLevel) {
    makeMnemonicScope(w);
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
      for (int i = 0; i < tabs->count(); ++i) makeMnemonicScope(tabs->widget(i));
    }
    refreshMnemonicScopesIn(w);
  }

  // Objects, in the layout's order.
  std::vector<std::pair<QWidget*, Object*>> wrapped;
  for (QWidget* top : topLevel) {
    std::vector<QWidget*> widgets{top};
    for (QWidget* w : top->findChildren<QWidget*>()) widgets.push_back(w);
    for (QWidget* w : widgets) {
      const QString name = w->objectName();
      std::unique_ptr<Object> object;
      if (const ClassDescription* d = loader.descriptionOf(w)) {
        object = d->create ? d->create(w) : std::make_unique<Object>();
      } else if (!name.isEmpty() && !isInternal(name)) {
        object = makeStandardWrapper(w);
      }
      if (!object) continue;
      if (!name.isEmpty()) nib->named_.emplace_back(name.toStdString(), object.get());
      wrapped.emplace_back(w, object.get());
      nib->owned_.push_back(std::move(object));
    }
  }

  // Outlets: every object and the owner learn every named object.
  auto setOutlets = [&](Object* receiver) {
    for (const auto& [name, object] : nib->named_) receiver->setOutlet(name, object);
  };
  for (const auto& object : nib->owned_) setOutlets(object.get());
  if (owner) setOutlets(owner);

  // Target/action from the layout's dynamic properties.
  for (const auto& [w, object] : wrapped) {
    const std::string action = propertyText(w, kActionProperty);
    auto* sender = dynamic_cast<View*>(object);
    if (action.empty() || !sender) continue;
    const std::string targetName = propertyText(w, kTargetProperty);
    Object* target =
        targetName.empty() || targetName == kOwnerTarget ? owner : nib->objectNamed(targetName);
    if (target) sender->setTargetAction(target, action);
  }
  return nib;
}

// Beside the loader rather than with the bundle's other resources, so that
// a program that reads bundles but loads no layout of theirs (pde-host)
// links no Qt UI Tools.
std::unique_ptr<Nib> Bundle::loadNibNamed(const std::string& name, Object* owner) const {
  if (name.empty()) return nullptr;
  return LayoutLoader::load(
      resourcePath(name + kLayoutSuffix), resourcePath({}), owner,
      [this](const std::string& text) { return localizedStringForKey(text, ""); });
}

}  // namespace ZR_NS::platform
