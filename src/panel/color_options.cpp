/*
 * Supplies the constant control table of the colour face and reads the two values that drive the
 * advanced presets, the Quick Color index and the economy state. Building, filling and saving the
 * controls is left to FaceView, while PainChangeController passes the two values on to the
 * advanced face.
 */
#include "panel/color_options.h"

namespace ZR_NS {

namespace {

// Row order becomes table order and so decides the order of keywords and summary lines. The three
// pop-ups have a null title because separate label rows carry their text, whereas the check boxes
// carry their own. The outlet names are also the keys used by the accessors below, so a renamed
// row needs the same change there.
constexpr FaceControlSpec kColorOptionsControls[] = {
    {"menu_QuickColor", kKindPopUp, "VXQuickColor", nullptr, "Quick Color", "QuickColorPopup",
     kFlagNone},
    {"menu_Brightness", kKindPopUp, "VXBrightness", nullptr, "Brightness", "", kFlagNone},
    {"check_ColorAsGrayscale", kKindCheckBox, "VXColorAsGray", "Color as Grayscale",
     "Color as Grayscale", "ColorAsGrayCheckBox", kFlagNone},
    {"check_EconomyPrint", kKindCheckBox, "VXEconoMode", "EconoMode", "EconoMode",
     "EconoModeCheckBox", kFlagNone},
    {"menu_EdgeStrength", kKindPopUp, "VXEdgeType", nullptr, "EdgeType", "EdgeTypePopup",
     kFlagNone},
    {"check_GlossyMode", kKindCheckBox, "VXGlossyMode", "GlossyMode", "GlossyMode",
     "GlossyModeCheckBox", kFlagNone},
    {"text_QuickColor", kKindLabel, "", "Quick Color:", nullptr, "", kFlagNone},
    {"text_Brightness", kKindLabel, "", "Brightness:", nullptr, "", kFlagNone},
    {"text_Strength", kKindLabel, "", "EdgeType:", nullptr, "", kFlagNone},
    {"button_AdvanceColorOptions", kKindPushButton, "", "Advanced Color Options", nullptr,
     "GoToAdvancedOptionsButton", kFlagNone},
};

}  // namespace

std::span<const FaceControlSpec> colorOptionsDescription() {
  return kColorOptionsControls;
}

ColorOptions::ColorOptions(QWidget* widget) : FaceView(widget, kColorOptionsControls) {}

platform::PopUpButton* ColorOptions::menu_QuickColor() const {
  return outletAs<platform::PopUpButton>("menu_QuickColor");
}

platform::CheckBox* ColorOptions::check_EconomyPrint() const {
  return outletAs<platform::CheckBox>("check_EconomyPrint");
}

// The result is a position in the menu, so the order of the Quick Color items matters to callers:
// index 3 is what PainChangeController treats as the custom preset.
int16_t ColorOptions::getQuickColorValue() const {
  const platform::PopUpButton* menu = menu_QuickColor();
  return menu != nullptr ? static_cast<int16_t>(menu->indexOfSelectedItem()) : int16_t{-1};
}

int16_t ColorOptions::getEconoModeValue() const {
  const platform::CheckBox* check = check_EconomyPrint();
  return check != nullptr ? check->shortValue() : int16_t{0};
}

}  // namespace ZR_NS
