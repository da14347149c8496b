// PDECommon: the stateless class methods that bind a face's control table to
// the PPD options, the print settings, the summary, the profile menus and the
// printer's profile discovery. Status codes: 0 success, -50 a missing argument
// or failed conversion, -108 out of memory, -30888 an option the PPD lacks,
// -30870 a failed array creation, -1 a record that does not apply.
#pragma once

#include <cups/ppd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "option_model/control_item.h"
#include "option_model/device_protocol.h"
#include "option_model/text_encoding.h"
#include "platform/print_core.h"
#include "platform/values.h"

namespace ZR_NS {

enum : int32_t {
  kStatusOK = 0,
  kStatusParamErr = -50,
  kStatusMemFull = -108,
  kStatusOptionMissing = -30888,
  kStatusArrayFailed = -30870,
};

struct ControlConflict;
struct ChoiceStandIn;

class PDECommon {
 public:
  PDECommon() = delete;

  // --- control table ---
  static int32_t commonGetPPDArrayForUIOption(ppd_file_t* ppd, const char* key,
                                              ChoiceArray** array);
  static int32_t commonAddPPDArray(std::vector<std::string>* array, const PDEControlItem* table);
  static void commonBuildPDEItem(PDEControlItem* table, ppd_file_t* ppd);
  static void commonDefaultFromPPDInfo(PDEControlItem* table);
  // New table owned by the caller (free with delete[]), or null.
  static PDEControlItem* commonControlTableCompound(PDEControlItem* const* tables, int32_t count);
  static int32_t commonGetControlValueWithSInt32(const PDEControlItem* record);
  static void commonSetControlValueWithSInt32(PDEControlItem* record, int32_t value);
  static int32_t commonConvertToCSTValue(const PDEControlItem* record, int32_t value);
  static int32_t commonConvertFromCSTValue(const PDEControlItem* record, int32_t value);

  // --- PPD access ---
  static int32_t commonGetUIListFromPPD(ppd_file_t* ppd, const char* key, ChoiceArray* array,
                                        int16_t* count);
  static bool commonIsPPDChoiceConflicted(ppd_file_t* ppd, const char* option, const char* choice);
  // Conflicts between the table's current choices, the stand-ins' items in
  // place of their pop-ups' selections (control_conflicts.h).
  static std::vector<ControlConflict> commonGetControlConflicts(
      ppd_file_t* ppd, PDEControlItem* table, const std::vector<ChoiceStandIn>& standIns);
  static std::vector<std::string> commonShowControlConflicts(
      ppd_file_t* ppd, PDEControlItem* table, const std::vector<ChoiceStandIn>& standIns);
  static CFStringEncoding commonGetCFStringEncodingFromPPD(const ppd_file_t* ppd);
  static NSStringEncoding commonGetEncodingFromPPD(const ppd_file_t* ppd);
  static void commonReBuildMenuFromPPD(ppd_file_t* ppd, PDEControlItem* record);
  static void commonSetControlTitleFromLocalizeString(PDEControlItem* record);
  static int32_t commonFindPPDKeyPairsMatch(const ChoiceArray* choices, const std::string& option,
                                            const std::string& choice);
  static int32_t commonGetTicketValueWithSInt32(PDEControlItem* record, const std::string& option,
                                                const platform::ValueRef& value);
  static int32_t commonGetControlValueFromPPDWithSInt32(const PDEControlItem* record);
  static int32_t commonGetDefualtValueFromPPDWithSInt32(PDEControlItem* record);
  // The text shown for the control's state; false when there is none.
  static bool commonGetControlValueFromPPDWithNSString(const PDEControlItem* record,
                                                       std::string* text);

  // --- print settings ---
  static std::string commonGetPPDProductName(const void* unused = nullptr);
  static const std::string* commonGetPrintQueueName(const platform::PrintSession* session);
  static platform::ValueRef commonGetModelDictionary(platform::PrintSettings* settings,
                                                     const platform::PrintSession* session);
  static platform::ValueRef commonCFDictionaryGetValueWithType(const platform::ValueRef& object,
                                                               const std::string& key);
  static bool commonCFTypeIsValid(const platform::ValueRef& object, platform::Value::Type type);
  static int32_t commonCFDictionaryMapToTicket(platform::PrintSettings* settings,
                                               const platform::ValueRef& dict);
  static int32_t commonSyncTicketFromPane(platform::PrintSettings* settings,
                                          const platform::PrintSession* session,
                                          PDEControlItem* table);
  static int32_t commonSyncPaneFromTicket(platform::PrintSettings* settings,
                                          const platform::PrintSession* session,
                                          PDEControlItem* table);

  // --- summary ---
  static int32_t commonGetSummaryText(const PDEControlItem* table, const platform::ValueRef& dict,
                                      const platform::ValueRef& order);
  static int32_t commonGetSummaryTextQuickColor(const char* itemName, const std::string* value,
                                                const platform::ValueRef& dict,
                                                const platform::ValueRef& order);

  // --- profile menus ---
  static int32_t commonAddMenuFromProfilePlist(PDEControlItem* table);
  static int32_t commonSetTicketAddedProfileFlag(const PDEControlItem* record,
                                                 const platform::ValueRef& dict,
                                                 const std::string& marker);
  static platform::ValueRef commonGetTicketAddedProfileFlag(const PDEControlItem* record,
                                                            const platform::ValueRef& dict);
  static int32_t commonSetTicketAddedProfile(const PDEControlItem* record,
                                             const platform::ValueRef& dict, int16_t select);
  static int32_t commonGetTicketAddedProfile(const PDEControlItem* record,
                                             const platform::ValueRef& dict);

  // --- device protocol and discovery ---
  static Protocol commoniGetProtocolByUrl(const std::string* uri);
  static Protocol commoniGetProtocol(const platform::PrintSession* session);
  // The whole discovery for the session's printer; answers when it has
  // merged (after any discovery asked for before it).
  static int32_t commonGetProfilesFromMIB(const platform::PrintSession* session);
  // The same discovery, started on the worker; answers at once.
  static int32_t commonStartProfilesFromMIB(const platform::PrintSession* session);
};

}  // namespace ZR_NS
