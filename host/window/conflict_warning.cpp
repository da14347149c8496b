/*
 * Reads the option conflicts that views carry as a string-list property and joins them into one
 * warning text. A view without that property yields an empty list and so adds nothing.
 */
#include "host/window/conflict_warning.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

#include "host/host_texts.h"
#include "platform/ui/control_hints.h"
#include "platform/ui/qt_text.h"

namespace ZR_NS::host {

std::vector<std::string> panelConflicts(const std::vector<QWidget*>& views) {
  std::vector<std::string> pairs;
  for (QWidget* view : views) {
    if (!view) continue;
    for (const QString& pair : view->property(platform::kConflictPairsProperty).toStringList()) {
      pairs.push_back(platform::fromQt(pair));
    }
  }
  return pairs;
}

std::string conflictWarning(const std::vector<std::string>& pairs) {
  if (pairs.empty()) return {};
  std::string list;
  // The separator goes before each pair but the first, so two pairs give "A and B; C and D".
  for (size_t i = 0; i < pairs.size(); ++i) list += (i ? "; " : "") + pairs[i];
  return hostTextUtf8(HostText::ConflictWarning, list);
}

}  // namespace ZR_NS::host
