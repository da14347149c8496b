// Our UTF-8 strings to and from Qt's, and a check box's state in the
// numbers the panel reads; shared by the Qt wrappers and the host.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "platform/names.h"

namespace ZR_NS::platform {

// The UTF-8 text as a Qt string (embedded zero bytes kept).
inline QString toQt(const std::string& s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The Qt string as UTF-8.
inline std::string fromQt(const QString& s) {
  return s.toUtf8().toStdString();
}

// 1 on, 0 off, -1 mixed.
inline int32_t checkStateValue(Qt::CheckState state) {
  switch (state) {
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return -1;
    default:
      return 0;
  }
}

}  // namespace ZR_NS::platform
