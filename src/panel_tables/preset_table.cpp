/*
 * Holds the constant data that walkPreset reads: a row of zero-based item positions for each
 * advanced pop-up, and the economy overrides that are visited after the rows. The overrides point
 * into the rows by index, so the two tables must change together.
 */
#include "panel_tables/preset_table.h"

namespace ZR_NS {

constexpr PresetRow kPresetTable[kPresetRowCount] = {
    {"menu_iRGBSource", "Image RGB Source", {1, 1, 1}},
    {"menu_iRGBIntent", "Image RGB Intent", {0, 0, 1}},
    {"menu_iRGBGrayTreatment", "Image RGB Gray Treatment", {1, 0, 1}},
    {"menu_iDestinationProfile", "Image Destination Profile", {0, 0, 0}},
    {"menu_iHalftone", "Image Halftone", {1, 1, 2}},
    {"menu_iEdgeEnhancement", "Image EdgeEnhance", {0, 0, 1}},
    {"menu_tRGBSource", "Text RGB Source", {1, 1, 1}},
    {"menu_tRGBIntent", "Text RGB Intent", {1, 0, 1}},
    {"menu_tRGBGrayTreatment", "Text RGB Gray Treatment", {1, 0, 1}},
    {"menu_tDestinationProfile", "Text Destination Profile", {0, 0, 0}},
    {"menu_tHalftone", "Text Halftone", {2, 1, 2}},
    {"menu_tEdgeEnhancement", "Text EdgeEnhance", {1, 0, 1}},
    {"menu_gRGBSource", "Graphics RGB Source", {1, 1, 1}},
    {"menu_gRGBIntent", "Graphics RGB Intent", {1, 0, 1}},
    {"menu_gRGBGrayTreatment", "Graphics RGB Gray Treatment", {1, 0, 1}},
    {"menu_gDestinationProfile", "Graphics Destination Profile", {0, 0, 0}},
    {"menu_gHalftone", "Graphics Halftone", {1, 1, 2}},
    {"menu_gEdgeEnhancement", "Graphics EdgeEnhance", {1, 0, 1}},
    {"menu_sSimulationProfile", "Simulation Profile", {0, 0, 0}},
    {"menu_sMatchPaperColor", "Match Paper Color", {0, 0, 0}},
    {"menu_sCMYKGrayTreatment", "CMYK Gray Treatment", {0, 0, 0}},
};

namespace {
// Rows 5 and 17 are menu_iEdgeEnhancement and menu_gEdgeEnhancement; a row added or moved ahead of
// them would silently redirect the overrides. Preset 0 already has 0 in the image row and preset 1
// has 0 in both, so neither needs an entry for those.
constexpr const PresetRow* kImageEdge = &kPresetTable[5];
constexpr const PresetRow* kGraphicsEdge = &kPresetTable[17];
}  // namespace

// Economy print turns edge enhancement off for images and graphics, never
// for text.
constexpr EconomyOverride kEconomyOverrides[3] = {
    {0, kGraphicsEdge, 0},
    {2, kImageEdge, 0},
    {2, kGraphicsEdge, 0},
};

}  // namespace ZR_NS
