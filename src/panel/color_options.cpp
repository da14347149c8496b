#include "panel/color_options.h"

namespace ZR_NS {

namespace {

constexpr FaceControlSpec kColorOptionsControls[] = {
    {"menu_QuickColor", kKindPopUp, "VXQuickColor", nullptr, "Quick Color", "QuickColorPopup", 0},
    {"menu_Brightness", kKindPopUp, "VXBrightness", nullptr, "Brightness", "", 0},
    {"check_ColorAsGrayscale", kKindCheckBox, "VXColorAsGray", "Color as Grayscale",
     "Color as Grayscale", "ColorAsGrayCheckBox", 0},
    {"check_EconomyPrint", kKindCheckBox, "VXEconoMode", "EconoMode", "EconoMode",
     "EconoModeCheckBox", 0},
    {"menu_EdgeStrength", kKindPopUp, "VXEdgeType", nullptr, "EdgeType", "EdgeTypePopup", 0},
    {"check_GlossyMode", kKindCheckBox, "VXGlossyMode", "GlossyMode", "GlossyMode",
     "GlossyModeCheckBox", 0},
    {"text_QuickColor", kKindLabel, "", "Quick Color:", nullptr, "", 0},
    {"text_Brightness", kKindLabel, "", "Brightness:", nullptr, "", 0},
    {"text_Strength", kKindLabel, "", "EdgeType:", nullptr, "", 0},
    {"button_AdvanceColorOptions", kKindPushButton, "", "Advanced Color Options", nullptr,
     "GoToAdvancedOptionsButton", 0},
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

int16_t ColorOptions::getQuickColorValue() const {
  const platform::PopUpButton* menu = menu_QuickColor();
  return menu != nullptr ? static_cast<int16_t>(menu->indexOfSelectedItem()) : int16_t{-1};
}

int16_t ColorOptions::getEconoModeValue() const {
  const platform::CheckBox* check = check_EconomyPrint();
  return check != nullptr ? check->shortValue() : int16_t{0};
}

}  // namespace ZR_NS
