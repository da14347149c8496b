// The PPD keywords each face edits, in table order, written out once as the
// tests expect them (independently of the faces' control tables).
#pragma once

#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::test {

// The advanced face's keywords: image, text, graphics, then simulation.
inline const std::vector<std::string> kAdvancedFaceKeywords = {
    "VXImageRGBSource",
    "VXImageRenderIntent",
    "VXImageGrayTreatment",
    "VXImageDestinationProfile",
    "VXImageHalftone",
    "VXImageEdgeEnhance",
    "VXTextRGBSource",
    "VXTextRenderIntent",
    "VXTextGrayTreatment",
    "VXTextDestinationProfile",
    "VXTextHalftone",
    "VXTextEdgeEnhance",
    "VXGraphicsRGBSource",
    "VXGraphicsRenderIntent",
    "VXGraphicsGrayTreatment",
    "VXGraphicsDestinationProfile",
    "VXGraphicsHalftone",
    "VXGraphicsEdgeEnhance",
    "VXSimSource",
    "VXSimRenderIntent",
    "VXSimGrayTreatment",
};

// The Color Options face's keywords.
inline const std::vector<std::string> kColorFaceKeywords = {
    "VXQuickColor", "VXBrightness", "VXColorAsGray", "VXEconoMode", "VXEdgeType", "VXGlossyMode",
};

// The panel's keywords as it lists them: the advanced face's, then the
// Color Options face's.
inline std::vector<std::string> panelKeywords() {
  std::vector<std::string> keys = kAdvancedFaceKeywords;
  keys.insert(keys.end(), kColorFaceKeywords.begin(), kColorFaceKeywords.end());
  return keys;
}

}  // namespace ZR_NS::test
