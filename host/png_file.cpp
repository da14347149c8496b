#include "host/png_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <string_view>

#include "platform/os/files.h"

namespace ZR_NS::host {

bool writePngFile(const QImage& image, const std::string& path, std::string* reason) {
  // Encoded in memory first: a picture that cannot be encoded never touches
  // the file.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "PNG");
  if (!writer.write(image)) {
    *reason = "cannot encode the picture as PNG: " + writer.errorString().toStdString();
    return false;
  }
  buffer.close();
  return platform::replaceFileContents(
      path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), reason);
}

}  // namespace ZR_NS::host
