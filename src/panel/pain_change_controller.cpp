/*
 * Passes panel-wide operations to the two faces and swaps them in the container view. The layout
 * supplies the faces and the container through setOutlet. After that the setup calls have an
 * order: PPD file, control tables, then menus, since a face fetches its choices from the PPD file
 * and fills its menus through its table. The controller also links the faces: the Quick Color and
 * economy values are read from the Color Options face at the time of the call and passed to the
 * advanced face.
 */
#include "panel/pain_change_controller.h"

#include "option_model/pde_common.h"
#include "panel/advanced_color_options.h"
#include "panel/color_options.h"

namespace ZR_NS {

namespace {

constexpr int16_t kCustomPreset = 3;
constexpr int16_t kFaceTables = 2;
// Slot order is the reverse of the usual forwarding order: the Color Options table comes first.
constexpr int16_t kColorTableSlot = 0;
constexpr int16_t kAdvancedTableSlot = 1;

constexpr platform::ActionEntry<PainChangeController> kPaneActions[] = {
    {"ColorToAdvancedView:", &PainChangeController::ColorToAdvancedView},
    {"AdvancedToColorView:", &PainChangeController::AdvancedToColorView},
};

// Sends the operation to each face that exists, in the order given.
template <class Op>
void eachFace(FaceView* first, FaceView* second, Op op) {
  if (first != nullptr) op(*first);
  if (second != nullptr) op(*second);
}

}  // namespace

void PainChangeController::creatPDEControlTableEachView() {
  eachFace(onAdvancedView, onColorView, [](FaceView& f) { f.createPDEControlTable(); });
}

void PainChangeController::deallocPDEControlTableEachView() {
  eachFace(onAdvancedView, onColorView, [](FaceView& f) { f.deallocPDEControlTable(); });
}

void PainChangeController::setPPDFileEachView(ppd_file_s* ppd) {
  eachFace(onAdvancedView, onColorView, [ppd](FaceView& f) { f.setPPDFile(ppd); });
}

void PainChangeController::setPMPrintEachView(platform::PrintSettings* settings,
                                              const platform::PrintSession* session) {
  eachFace(onAdvancedView, onColorView,
           [settings, session](FaceView& f) { f.setPMPrint(settings, session); });
}

void PainChangeController::createPDEItemForPPDKeyEachView() {
  eachFace(onAdvancedView, onColorView, [](FaceView& f) { f.createPDEItemForPPDKey(); });
}

void PainChangeController::addPPDArrayEachView(std::vector<std::string>* keys) {
  eachFace(onAdvancedView, onColorView, [keys](FaceView& f) { f.addPPDArray(keys); });
}

void PainChangeController::defaultFromPPDInfoEachView() {
  // The one exception to the advanced-first order.
  eachFace(onColorView, onAdvancedView, [](FaceView& f) { f.defaultFromPPDInfo(); });
}

int32_t PainChangeController::getControlValueFromTickettEachView() {
  int32_t status = kStatusOK;
  // The second face is synced even after the first one fails, and the first failure is kept: codes
  // 0 and -50 give -50, while -5 and -50 give -5.
  eachFace(onAdvancedView, onColorView, [&status](FaceView& f) {
    const int32_t own = f.getControlValueFromTicket();
    if (status == kStatusOK) status = own;
  });
  return status;
}

int32_t PainChangeController::setControlValueToTicketEachView() {
  int32_t status = kStatusOK;
  eachFace(onAdvancedView, onColorView, [&status](FaceView& f) {
    const int32_t own = f.setControlValueToTicket();
    if (status == kStatusOK) status = own;
  });
  return status;
}

int16_t PainChangeController::getControlDataEachView(PDEControlItem** tables, int16_t count) {
  if (tables == nullptr) return 0;
  // Clearing first leaves null in the slot of a face that is missing or has no table, so the
  // caller can tell which slots hold one.
  for (int16_t i = 0; i < count; ++i) tables[i] = nullptr;
  // A caller with fewer than two tables gets only what fits.
  if (count > kColorTableSlot && onColorView != nullptr) {
    tables[kColorTableSlot] = onColorView->getControlData();
  }
  if (count > kAdvancedTableSlot && onAdvancedView != nullptr) {
    tables[kAdvancedTableSlot] = onAdvancedView->getControlData();
  }
  // This is the number of slots, not of tables found: with one face missing it is still 2, and the
  // caller has to check for null.
  return kFaceTables;
}

int16_t PainChangeController::getControlCountEachView() {
  // Each count includes that face's own end record: 47 for the advanced face and 11 for Color
  // Options make 58.
  const int16_t advanced = onAdvancedView != nullptr ? onAdvancedView->getControlCount() : 0;
  const int16_t color = onColorView != nullptr ? onColorView->getControlCount() : 0;
  return static_cast<int16_t>(advanced + color);
}

void PainChangeController::ColorToAdvancedView(platform::Object* /*sender*/) {
  if (onAdvancedView != nullptr && onAdvancedView->getControlData() != nullptr) {
    SHowColorToAdvancedView();
  }
}

void PainChangeController::AdvancedToColorView(platform::Object* /*sender*/) {
  if (onColorView != nullptr && onColorView->getControlData() != nullptr) {
    ShowAdvancedToColorView();
  }
}

void PainChangeController::SHowColorToAdvancedView() {
  showFace(onAdvancedView, onColorView);
}

void PainChangeController::ShowAdvancedToColorView() {
  showFace(onColorView, onAdvancedView);
}

void PainChangeController::showFace(FaceView* newFace, FaceView* oldFace) {
  if (onMainCustomView == nullptr || newFace == nullptr) return;
  const platform::Rect container = onMainCustomView->bounds();
  // Done on every switch, so the face gets the container's current size even if that changed while
  // the other face was shown.
  newFace->setViewBounds(container);
  onMainCustomView->addSubview(newFace);
  if (oldFace != nullptr) onMainCustomView->replaceSubview(oldFace, newFace);
}

void PainChangeController::changeAdvancedItemAccodingQuickColor() {
  if (onColorView == nullptr || onAdvancedView == nullptr) return;
  onAdvancedView->changeItemAccodingQuickColor(onColorView->getQuickColorValue(),
                                               onColorView->getEconoModeValue());
}

void PainChangeController::getSummaryAdvancedItemAccodingQuickColor(
    const platform::ValueRef& dict, const platform::ValueRef& order) {
  if (onColorView == nullptr || onAdvancedView == nullptr) return;
  onAdvancedView->getSummaryItemAccodingQuickColor(onColorView->getQuickColorValue(),
                                                   onColorView->getEconoModeValue(), dict, order);
}

void PainChangeController::getSummaryTextEachView(const platform::ValueRef& dict,
                                                  const platform::ValueRef& order) {
  // Both faces are needed here, so a missing one leaves the summary without any lines.
  if (onColorView == nullptr || onAdvancedView == nullptr) return;
  onColorView->getSummaryText(dict, order);
  // Presets 0 to 2 are reported as the items they stand for, not as what the advanced pop-ups
  // show, because the pop-ups may not have been set to the preset yet. An index of -1, with
  // nothing selected, takes this branch too.
  if (onColorView->getQuickColorValue() != kCustomPreset) {
    getSummaryAdvancedItemAccodingQuickColor(dict, order);
  } else {
    onAdvancedView->getSummaryText(dict, order);
  }
}

bool PainChangeController::setOutlet(std::string_view name, platform::Object* value) {
  return platform::bindOutlet("onColorView", name, value, onColorView) ||
         platform::bindOutlet("onAdvancedView", name, value, onAdvancedView) ||
         platform::bindOutlet("onMainCustomView", name, value, onMainCustomView);
}

bool PainChangeController::performAction(std::string_view action, platform::Object* sender) {
  return platform::dispatchAction(this, kPaneActions, action, sender);
}

}  // namespace ZR_NS
