// The pane controller: shows one face at a time in the panel's container and
// is the one object through which the panel reaches both faces.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "option_model/control_item.h"
#include "platform/object.h"
#include "platform/print_core.h"
#include "platform/ui/widgets.h"
#include "platform/values.h"

struct ppd_file_s;

namespace ZR_NS {

class ColorOptions;
class AdvancedColorOptions;
class FaceView;

class PainChangeController : public platform::Object {
 public:
  // Forwarding: the advanced face first, except defaultFromPPDInfoEachView.
  // A face the layout did not provide is skipped.
  void creatPDEControlTableEachView();
  void deallocPDEControlTableEachView();
  void setPPDFileEachView(ppd_file_s* ppd);
  void setPMPrintEachView(platform::PrintSettings* settings, const platform::PrintSession* session);
  void createPDEItemForPPDKeyEachView();
  void addPPDArrayEachView(std::vector<std::string>* keys);
  void defaultFromPPDInfoEachView();
  // Both faces are synced; the first status code that is not 0, else 0.
  int32_t getControlValueFromTickettEachView();
  int32_t setControlValueToTicketEachView();

  // Clears the first `count` slots, then slot 0 = the Color Options table and
  // slot 1 = the advanced table; answers 2. The caller passes at least 2.
  int16_t getControlDataEachView(PDEControlItem** tables, int16_t count);
  // The advanced face's record count plus the Color Options face's (58).
  int16_t getControlCountEachView();

  // Actions of the face buttons: switch only when the face to show has its
  // table.
  void ColorToAdvancedView(platform::Object* sender);
  void AdvancedToColorView(platform::Object* sender);
  // Show one face in place of the other in the container.
  void SHowColorToAdvancedView();
  void ShowAdvancedToColorView();

  // The Quick Color joins: the preset and economy values of the Color
  // Options face applied to, or reported for, the advanced face.
  void changeAdvancedItemAccodingQuickColor();
  void getSummaryAdvancedItemAccodingQuickColor(const platform::ValueRef& dict,
                                                const platform::ValueRef& order);
  // The panel's summary: the Color Options lines, then the advanced lines
  // (preset 3) or the preset's lines (any other preset).
  void getSummaryTextEachView(const platform::ValueRef& dict, const platform::ValueRef& order);

  bool setOutlet(std::string_view name, platform::Object* value) override;
  bool performAction(std::string_view action, platform::Object* sender) override;

  ColorOptions* colorView() const { return onColorView; }
  AdvancedColorOptions* advancedView() const { return onAdvancedView; }
  platform::View* mainCustomView() const { return onMainCustomView; }

 private:
  void showFace(FaceView* newFace, FaceView* oldFace);

  ColorOptions* onColorView = nullptr;
  AdvancedColorOptions* onAdvancedView = nullptr;
  platform::View* onMainCustomView = nullptr;
};

}  // namespace ZR_NS
