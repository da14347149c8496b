// A plug-in bundle on disk: Contents/Info.plist, Contents/Linux/<library>,
// Contents/Resources/ (layouts, Localizable.strings, images).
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

// The objects one layout created. Destroying it destroys them and the
// layout's top-level widgets.
class Nib {
 public:
  ~Nib();
  Object* objectNamed(const std::string& name) const;
  const std::vector<std::pair<std::string, Object*>>& objects() const { return named_; }

 private:
  friend class Bundle;
  friend class LayoutLoader;
  std::vector<std::unique_ptr<Object>> owned_;
  std::vector<std::pair<std::string, Object*>> named_;
  std::vector<QWidget*> topLevel_;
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
void registerLayoutClass(ClassDescription description);

class Bundle {
 public:
  // Null when the folder holds no Contents/Info.plist.
  static std::unique_ptr<Bundle> open(const std::string& path);

  // The bundle that contains the calling code (bundleForClass:), found from
  // the library's own location; tests may set it.
  static Bundle* bundleForClass();
  static void setBundleForClass(Bundle* bundle);

  const std::string& path() const { return path_; }
  std::string resourcePath(const std::string& name) const;
  std::string executablePath() const;
  ValueRef infoDictionary() const { return info_; }

  // The translation of key in the strings table (null: the default
  // "Localizable"); the key itself when there is none.
  std::string localizedStringForKey(const std::string& key, const std::string& value,
                                    const char* table = nullptr) const;

  // Loads Resources/<name>.ui with `owner` as the layout's owner: creates its
  // objects, sets every object's outlets (the owner's included) by object
  // name, and wires each control's dynamic properties "action" and "target"
  // (target: an object name, default the owner). Null when it fails.
  std::unique_ptr<Nib> loadNibNamed(const std::string& name, Object* owner) const;

 private:
  std::string path_;
  ValueRef info_;
  mutable std::vector<std::pair<std::string, ValueRef>> tables_;
};

}  // namespace ZR_NS::platform
