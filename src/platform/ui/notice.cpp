/*
 * Opens a message box over the active window and returns at once; the box deletes itself on
 * closing, so no pointer is kept.
 */
#include "platform/ui/notice.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/ui/qt_text.h"

namespace ZR_NS::platform {

void showNotice(const std::string& message) {
  auto* box = new QMessageBox(QMessageBox::Information, QString(), toQt(message), QMessageBox::Ok,
                              QApplication::activeWindow());
  box->setObjectName(QStringLiteral("noticeBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace ZR_NS::platform
