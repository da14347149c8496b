// A plug-in bundle on disk: Contents/Info.plist, Contents/Linux/<library>,
// Contents/Resources/ (layouts, Localizable.strings and its translations in
// <language>.lproj/Localizable.strings, images).
//
// Layouts are Qt Designer files, Resources/<name>.ui, read by loadNibNamed:
// - Our own classes are registered with registerLayoutClass and appear in
//   the layout under their stem: <widget class="ColorOptions" name="onColorView">.
//   The loader makes a widget of the registered base class for them: "QWidget"
//   a plain view widget that paints through the wrapper's View::drawRect,
//   another Qt class ("QLineEdit", ...) that class, and "" (an object that is
//   no view, such as "PainChangeController") a hidden placeholder widget. The
//   factory then makes the object from that widget. A standard Qt class may be
//   registered too ("QTableView") to give it a wrapper of its own.
// - Every other widget with an object name gets the standard wrapper of its
//   Qt class: QComboBox PopUpButton, QCheckBox CheckBox, other buttons
//   PushButton, QLabel Label, QTabWidget TabView, QGroupBox Box, QDialog
//   Window, any other widget View. Qt's internal names ("qt_*") are skipped.
// - Several top-level objects: when the root widget has the dynamic property
//   nibContainer = true, its direct children are the layout's top-level
//   objects (detached from the root and hidden until shown or added as
//   subviews; the root itself is dropped). Otherwise the root is the one
//   top-level object.
// - Outlets: once every object exists, each object of the layout and the
//   owner get setOutlet(name, object) for every named object (names are
//   unique within a layout).
// - Target/action: a widget with the dynamic string property "action" (a
//   selector such as "selectItem:") sends target->performAction(action,
//   sender wrapper) on its user signal (View::setTargetAction). The optional
//   dynamic property "target" names an object of the layout; missing or
//   "owner" means the owner. An unknown target leaves the control unwired.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"
#include "platform/values.h"

class QWidget;

namespace ZR_NS::platform {

class View;

// The objects one layout created. Destroying it destroys the wrappers and
// objects first, then the top-level widgets still alive (one the host has
// reparented into its own window leaves that window).
class Nib {
 public:
  Nib();
  ~Nib();
  Nib(const Nib&) = delete;
  Nib& operator=(const Nib&) = delete;
  // The object of that name, or null.
  Object* objectNamed(const std::string& name) const;
  const std::vector<std::pair<std::string, Object*>>& objects() const { return named_; }
  // The top-level widgets that are still alive.
  std::vector<QWidget*> topLevelWidgets() const;

 private:
  friend class Bundle;
  friend class LayoutLoader;
  std::vector<std::unique_ptr<Object>> owned_;
  std::vector<std::pair<std::string, Object*>> named_;
  struct Guards;
  std::shared_ptr<Guards> guards_;
};

// How a layout creates an object of one of our own classes. `base` is the Qt
// widget class that stands for it in the layout ("QWidget" for plain views,
// "QLineEdit" for text fields); non-view objects get a hidden QWidget.
struct ClassDescription {
  std::string className;  // the class stem as the layout names it
  std::string base;
  std::function<std::unique_ptr<Object>(QWidget* widget)> create;
};
// Registers (or replaces) the description of one class name.
void registerLayoutClass(ClassDescription description);

// The bundle folder around a bundle's library: <bundle>/Contents/Linux/<lib>
// gives <bundle>; "" for a library that lies elsewhere.
std::string bundleFolderOfLibrary(const std::string& libraryPath);

class Bundle {
 public:
  // Null when the folder holds no Contents/Info.plist.
  static std::unique_ptr<Bundle> open(const std::string& path);

  // The bundle that contains the calling code (bundleForClass:), found once
  // from this library's location (<bundle>/Contents/Linux/<library>); null
  // when the code is not inside a bundle. setBundleForClass overrides it
  // (not owned; null returns to the found one).
  static Bundle* bundleForClass();
  static void setBundleForClass(Bundle* bundle);

  const std::string& path() const { return path_; }
  // <bundle>/Contents/Resources/<name> (the folder itself for "").
  std::string resourcePath(const std::string& name) const;
  // <bundle>/Contents/Linux/<CFBundleExecutable>; "" without that key.
  std::string executablePath() const;
  ValueRef infoDictionary() const { return info_; }

  // The translation of key in the user's language: first in
  // Resources/<name>.lproj/<table>.strings for each of the user's
  // localization names (the locale of LC_ALL, LC_MESSAGES or LANG, its
  // region first, then its language), then in the development language's
  // Resources/<table>.strings. Each table is an XML property-list dictionary
  // read once (null table: the default "Localizable"). With no translation:
  // value when it is not empty, else the key itself.
  std::string localizedStringForKey(const std::string& key, const std::string& value,
                                    const char* table = nullptr) const;
  // The user's localization name that the bundle has a folder for
  // (Resources/<name>.lproj), or "" for the development language.
  std::string preferredLocalization() const;

  // Loads Resources/<name>.ui with `owner` as the layout's owner: creates its
  // objects, sets every object's outlets (the owner's included) by object
  // name, and wires each control's dynamic properties "action" and "target"
  // (target: an object name, default the owner). The layout's texts are keys
  // of the default strings table: it shows their translations. Null when it
  // fails.
  std::unique_ptr<Nib> loadNibNamed(const std::string& name, Object* owner) const;

 private:
  std::string path_;
  ValueRef info_;
  // A strings table by its path below Resources/; null when missing.
  const ValueRef& stringsTable(const std::string& relativePath) const;

  mutable std::vector<std::pair<std::string, ValueRef>> tables_;
};

}  // namespace ZR_NS::platform
