// Pictures the scripts write (screenshots, previews) stored as every other
// file of ours is: whole beside the old one, flushed, then renamed over it.
#pragma once

#include <QImage>
#include <string>

#include "platform/names.h"

namespace ZR_NS::host {

// Encodes the image as PNG and replaces the file at path with it; false with
// the reason in *reason when it cannot (the old file is then kept).
bool writePngFile(const QImage& image, const std::string& path, std::string* reason);

}  // namespace ZR_NS::host
