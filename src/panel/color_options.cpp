/*
 * Describes the Color Options face as a constant table and reads back the two settings that steer
 * the advanced face. The base class takes the table in the constructor, keeps one outlet slot per
 * row and builds its control records from both. The getters look their controls up by the same
 * outlet names, so a row's name and its getter must change together.
 */
#include "panel/color_options.h"

namespace ZR_NS {

namespace {

constexpr FaceControlSpec kColorOptionsControls[] = {
    optionControl("menu_QuickColor", nullptr, "Quick Color"),
    optionControl("menu_Brightness", nullptr, "Brightness"),
    optionControl("check_ColorAsGrayscale", "Color as Grayscale", "Color as Grayscale"),
    optionControl("check_EconomyPrint", "EconoMode", "EconoMode"),
    optionControl("menu_EdgeStrength", nullptr, "EdgeType"),
    optionControl("check_GlossyMode", "GlossyMode", "GlossyMode"),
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

// The index doubles as the preset number, so the order of the menu's items matters: the pane
// controller takes index 3 as the custom preset.
int16_t ColorOptions::getQuickColorValue() const {
  const platform::PopUpButton* menu = menu_QuickColor();
  return menu != nullptr ? static_cast<int16_t>(menu->indexOfSelectedItem()) : int16_t{-1};
}

int16_t ColorOptions::getEconoModeValue() const {
  const platform::CheckBox* check = check_EconomyPrint();
  return check != nullptr ? check->shortValue() : int16_t{0};
}

}  // namespace ZR_NS
