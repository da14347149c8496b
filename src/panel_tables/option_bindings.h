// The panel's 27 options: which control edits each PPD keyword and by which
// identifier the rules name it. The panel's faces take their records' PPD
// keywords and identifiers from here, and the CUPS filter reads a job's
// choices by the same names, so the two cannot disagree.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/names.h"

namespace ZR_NS {

struct PanelOptionBinding {
  std::string_view outlet;  // the control's outlet name
  const char* ppdKey;       // the PPD option keyword
  const char* identifier;   // the rule identifier, "" when no rule names it
  bool checkBox;            // a check box (choices "True"/"False"), else a pop-up
};

inline constexpr PanelOptionBinding kPanelOptionBindings[] = {
    // Color Options face.
    {"menu_QuickColor", "VXQuickColor", "QuickColorPopup", false},
    {"menu_Brightness", "VXBrightness", "", false},
    {"check_ColorAsGrayscale", "VXColorAsGray", "ColorAsGrayCheckBox", true},
    {"check_EconomyPrint", "VXEconoMode", "EconoModeCheckBox", true},
    {"menu_EdgeStrength", "VXEdgeType", "EdgeTypePopup", false},
    {"check_GlossyMode", "VXGlossyMode", "GlossyModeCheckBox", true},
    // Advanced face, in the order of its keywords.
    {"menu_iRGBSource", "VXImageRGBSource", "ImageRGBSourcePopup", false},
    {"menu_iRGBIntent", "VXImageRenderIntent", "ImageRenderIntentPopup", false},
    {"menu_iRGBGrayTreatment", "VXImageGrayTreatment", "ImageGrayTreatmentPopup", false},
    {"menu_iDestinationProfile", "VXImageDestinationProfile", "ImageDestinationProfilePopup",
     false},
    {"menu_iHalftone", "VXImageHalftone", "", false},
    {"menu_iEdgeEnhancement", "VXImageEdgeEnhance", "ImageEdgeEnhancePopup", false},
    {"menu_tRGBSource", "VXTextRGBSource", "TextRGBSourcePopup", false},
    {"menu_tRGBIntent", "VXTextRenderIntent", "TextRenderIntentPopup", false},
    {"menu_tRGBGrayTreatment", "VXTextGrayTreatment", "TextGrayTreatmentPopup", false},
    {"menu_tDestinationProfile", "VXTextDestinationProfile", "TextDestinationProfilePopup", false},
    {"menu_tHalftone", "VXTextHalftone", "", false},
    {"menu_tEdgeEnhancement", "VXTextEdgeEnhance", "TextEdgeEnhancePopup", false},
    {"menu_gRGBSource", "VXGraphicsRGBSource", "GraphicsRGBSourcePopup", false},
    {"menu_gRGBIntent", "VXGraphicsRenderIntent", "GraphicsRenderIntentPopup", false},
    {"menu_gRGBGrayTreatment", "VXGraphicsGrayTreatment", "GraphicsGrayTreatmentPopup", false},
    {"menu_gDestinationProfile", "VXGraphicsDestinationProfile", "GraphicsDestinationProfilePopup",
     false},
    {"menu_gHalftone", "VXGraphicsHalftone", "", false},
    {"menu_gEdgeEnhancement", "VXGraphicsEdgeEnhance", "GraphicsEdgeEnhancePopup", false},
    {"menu_sSimulationProfile", "VXSimSource", "SimulationSourcePopup", false},
    {"menu_sMatchPaperColor", "VXSimRenderIntent", "SimulationRenderIntentPopup", false},
    {"menu_sCMYKGrayTreatment", "VXSimGrayTreatment", "SimulationGrayTreatmentPopup", false},
};

// The binding of that outlet, that PPD keyword or that rule identifier;
// null when none has it (an empty identifier names none).
const PanelOptionBinding* bindingForOutlet(std::string_view outlet);
const PanelOptionBinding* bindingForKeyword(std::string_view ppdKey);
const PanelOptionBinding* bindingForIdentifier(std::string_view identifier);

// For a constant face description: the binding of that outlet, which must
// exist (a name the table lacks does not compile).
consteval const PanelOptionBinding& boundOption(std::string_view outlet) {
  for (const PanelOptionBinding& b : kPanelOptionBindings) {
    if (b.outlet == outlet) return b;
  }
  throw "no panel option has this outlet";
}

}  // namespace ZR_NS
