/*
 * Turns a face's constant description and the outlets set by the layout into the control table
 * that the PDECommon operations work on. Rows, outlets and records share one index: setOutlet
 * fills a slot, and createPDEControlTable copies it into the record. Outlets and the PPD file
 * therefore have to be set before the table is built; a later change reaches the records only
 * through a rebuild. The other operations pass the finished table on, with the print settings
 * where the ticket is involved.
 */
#include "panel/face_view.h"

#include <new>

#include "option_model/pde_common.h"
#include "option_model/record_controls.h"

namespace ZR_NS {

namespace {

// The outlet a layout object may fill for a row of this kind; another type
// leaves the outlet null, as a missing one.
platform::View* asKind(ControlKind kind, platform::Object* value) {
  // A dynamic_cast of a null value gives null, so passing null clears the outlet.
  switch (kind) {
    case kKindPopUp:
      return dynamic_cast<platform::PopUpButton*>(value);
    case kKindCheckBox:
      return dynamic_cast<platform::CheckBox*>(value);
    case kKindLabel:
      return dynamic_cast<platform::Label*>(value);
    case kKindPushButton:
      return dynamic_cast<platform::PushButton*>(value);
    case kKindTabView:
      return dynamic_cast<platform::TabView*>(value);
    default:
      return dynamic_cast<platform::View*>(value);
  }
}

}  // namespace

FaceView::FaceView(QWidget* widget, std::span<const FaceControlSpec> description)
    : platform::View(widget), description_(description), outlets_(description.size(), nullptr) {}

FaceView::~FaceView() {
  deallocPDEControlTable();
}

void FaceView::setPMPrint(platform::PrintSettings* settings,
                          const platform::PrintSession* printSession) {
  setting = settings;
  session = printSession;
}

void FaceView::setViewBounds(const platform::Rect& rect) {
  setBounds(platform::Rect{0, 0, rect.width, rect.height});
}

void FaceView::createPDEControlTable() {
  deallocPDEControlTable();
  // One more than the rows, for the end record: the 10 rows of the Color Options face give 11
  // records.
  const size_t count = description_.size() + 1;
  ctrlCount = static_cast<int16_t>(count);
  ctrlTable = new (std::nothrow) PDEControlItem[count];
  if (ctrlTable == nullptr) {
    // The rest of the system expects a complete table or none.
    ctrlCount = 0;
    return;
  }
  for (size_t i = 0; i < description_.size(); ++i) {
    const FaceControlSpec& row = description_[i];
    ctrlTable[i] = PDEControlItem{outlets_[i],     row.kind,       row.ppdKey, row.title,
                                  row.summaryName, row.identifier, row.flag,   nullptr};
  }
  ctrlTable[description_.size()] = kEndRecord;

  for (PDEControlItem* record = ctrlTable; record->control != nullptr; ++record) {
    // Null before the fetch, so a record without a PPD keyword, or one whose fetch stores nothing,
    // is skipped when the choices are released.
    record->choices = nullptr;
    if (hasPPDKey(*record)) {
      PDECommon::commonGetPPDArrayForUIOption(ppd, record->ppdKey, &record->choices);
    }
  }
}

void FaceView::deallocPDEControlTable() {
  if (ctrlTable == nullptr) return;
  // The table owns the choices, so they go before the block that points to them; the controls
  // themselves are not freed here.
  for (PDEControlItem* record = ctrlTable; record->control != nullptr; ++record) {
    if (hasPPDKey(*record) && record->choices != nullptr) {
      delete record->choices;
      record->choices = nullptr;
    }
  }
  delete[] ctrlTable;
  ctrlTable = nullptr;
}

// The delegating operations need the table; without one they do nothing.

void FaceView::addPPDArray(std::vector<std::string>* keys) {
  if (ctrlTable != nullptr) PDECommon::commonAddPPDArray(keys, ctrlTable);
}

void FaceView::createPDEItemForPPDKey() {
  if (ctrlTable != nullptr) PDECommon::commonBuildPDEItem(ctrlTable, ppd);
}

void FaceView::defaultFromPPDInfo() {
  if (ctrlTable != nullptr) PDECommon::commonDefaultFromPPDInfo(ctrlTable);
}

int32_t FaceView::getControlValueFromTicket() {
  // A face without a table counts as synced, so it does not mask the status of the other face.
  if (ctrlTable == nullptr) return kStatusOK;
  return PDECommon::commonSyncPaneFromTicket(setting, session, ctrlTable);
}

int32_t FaceView::setControlValueToTicket() {
  if (ctrlTable == nullptr) return kStatusOK;
  return PDECommon::commonSyncTicketFromPane(setting, session, ctrlTable);
}

void FaceView::getSummaryText(const platform::ValueRef& dict, const platform::ValueRef& order) {
  if (ctrlTable != nullptr) PDECommon::commonGetSummaryText(ctrlTable, dict, order);
}

platform::View* FaceView::outlet(std::string_view name) const {
  for (size_t i = 0; i < description_.size(); ++i) {
    if (description_[i].outlet == name) return outlets_[i];
  }
  return nullptr;
}

bool FaceView::setOutlet(std::string_view name, platform::Object* value) {
  for (size_t i = 0; i < description_.size(); ++i) {
    if (description_[i].outlet == name) {
      // A known name is answered with true even when the value has the wrong type; the slot is
      // then null.
      outlets_[i] = asKind(description_[i].kind, value);
      return true;
    }
  }
  return false;
}

}  // namespace ZR_NS
