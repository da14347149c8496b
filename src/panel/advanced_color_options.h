// The advanced face: for images, text and graphics the RGB source, intent,
// gray treatment, destination profile, halftone and edge enhancement; for the
// CMYK simulation its profile, paper-colour matching and gray treatment; the
// tab view of the four groups and three buttons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "dialogs/stored_profile_face.h"
#include "panel/face_view.h"

namespace ZR_NS {

// The face's controls in table order (46 rows; the table adds the end record).
std::span<const FaceControlSpec> advancedColorOptionsDescription();

// Where the printer's download manager application is installed.
inline constexpr const char* kDownloadManagerPath =
    "/Applications/Download Manager Z R450-9/Z R450-9 Download Manager.app";
// Size of the zero-filled buffer the path is built in.
inline constexpr size_t kDownloadManagerPathBytes = 128;

class AdvancedColorOptions : public FaceView, public StoredProfileFace {
 public:
  explicit AdvancedColorOptions(QWidget* widget);

  // Builds the table, then opens the tab view on its first (image) tab.
  void createPDEControlTable() override;
  // Titles and menus from the PPD, then the stored profiles appended to the
  // profile pop-ups.
  void createPDEItemForPPDKey() override;

  // Selects the Quick Color preset's items in the advanced pop-ups (presets
  // 0 to 2; anything else changes nothing).
  void changeItemAccodingQuickColor(int16_t preset, int16_t eco);
  // Reports the preset's items to the summary without touching the pop-ups.
  void getSummaryItemAccodingQuickColor(int16_t preset, int16_t eco, const platform::ValueRef& dict,
                                        const platform::ValueRef& order);

  // Action of the "Download Manager" button: starts the application when it
  // is installed; nothing otherwise.
  void downloadManagerButton(platform::Object* sender);

  bool performAction(std::string_view action, platform::Object* sender) override;

  // What the profile window asks of the face around its changes.
  void saveChoicesToSettings() override;
  void rebuildProfileMenus() override;
  void restoreChoicesFromSettings() override;

  platform::TabView* tab_SwitchVew() const;
};

}  // namespace ZR_NS
