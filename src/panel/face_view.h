// What the two faces of the panel share: the PPD file, the print settings and
// session, the control table built from the face's constant description, the
// outlets the layout sets, and the operations that hand the table to
// PDECommon.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "option_model/control_item.h"
#include "panel_tables/option_bindings.h"
#include "platform/print_core.h"
#include "platform/ui/widgets.h"
#include "platform/values.h"

struct ppd_file_s;

namespace ZR_NS {

// One row of a face's constant control description: the record of the
// control table without the control itself, which is the outlet of that name.
struct FaceControlSpec {
  std::string_view outlet;
  ControlKind kind;
  const char* ppdKey;       // "" when the control edits no option
  const char* title;        // localization key, or null
  const char* summaryName;  // localization key, or null
  const char* identifier;   // rule identifier, "" when none
  ProfileFlag flag;         // profile class of a profile pop-up, else kFlagNone
};

// The row of a control that edits one of the panel's options: its kind, PPD
// keyword and rule identifier are the option table's.
consteval FaceControlSpec optionControl(std::string_view outlet, const char* title,
                                        const char* summaryName, ProfileFlag flag = kFlagNone) {
  const PanelOptionBinding& b = boundOption(outlet);
  return {
      outlet, b.checkBox ? kKindCheckBox : kKindPopUp, b.ppdKey, title, summaryName, b.identifier,
      flag};
}

class FaceView : public platform::View {
 public:
  // `description` lists the face's controls (the end record is added); it
  // must outlive the face.
  FaceView(QWidget* widget, std::span<const FaceControlSpec> description);
  ~FaceView() override;
  FaceView(const FaceView&) = delete;
  FaceView& operator=(const FaceView&) = delete;

  void setPPDFile(ppd_file_s* file) { ppd = file; }
  void setPMPrint(platform::PrintSettings* settings, const platform::PrintSession* printSession);
  // Bounds become origin (0, 0) with the rectangle's width and height.
  void setViewBounds(const platform::Rect& rect);

  // The table, null before createPDEControlTable and after
  // deallocPDEControlTable.
  PDEControlItem* getControlData() const { return ctrlTable; }
  // Records of the table, the end record included.
  int16_t getControlCount() const { return ctrlCount; }

  // Builds the table from the description and the outlets and fetches the
  // PPD choices of every bound option. A table that already exists is freed
  // first; when the block cannot be allocated the face has no table.
  virtual void createPDEControlTable();
  // Releases the records' choices and the block; nothing when there is none.
  void deallocPDEControlTable();

  // Appends the PPD keyword of every bound record, in table order.
  void addPPDArray(std::vector<std::string>* keys);
  // Titles and labels from the strings table, pop-up menus from the PPD.
  virtual void createPDEItemForPPDKey();
  // Every bound control to its PPD default.
  void defaultFromPPDInfo();
  // Controls from the print settings; the ticket sync's status code.
  int32_t getControlValueFromTicket();
  // Controls into the print settings; the ticket sync's status code.
  int32_t setControlValueToTicket();
  // One summary line per record with a summary name, in table order.
  void getSummaryText(const platform::ValueRef& dict, const platform::ValueRef& order);

  // The outlet of that name in the face's description, or null.
  platform::View* outlet(std::string_view name) const;
  bool setOutlet(std::string_view name, platform::Object* value) override;

 protected:
  template <class T>
  T* outletAs(std::string_view name) const {
    return dynamic_cast<T*>(outlet(name));
  }

  ppd_file_s* ppd = nullptr;
  PDEControlItem* ctrlTable = nullptr;  // owned, with the records' choices
  int16_t ctrlCount = 0;
  platform::PrintSettings* setting = nullptr;
  const platform::PrintSession* session = nullptr;

 private:
  std::span<const FaceControlSpec> description_;
  std::vector<platform::View*> outlets_;  // one per description row
};

}  // namespace ZR_NS
