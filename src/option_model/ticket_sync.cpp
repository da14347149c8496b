// Print settings synchronization: one printer dictionary per printer inside
// the model dictionary, every entry mirrored to a plain setting. The store
// answers the objects it holds (also those read from a settings file), so the
// printer dictionary is changed in place and never written back.
#include <memory>
#include <new>

#include "option_model/option_keys.h"
#include "option_model/pde_common.h"
#include "option_model/record_controls.h"

namespace ZR_NS {

namespace {

using platform::Value;
using platform::ValueRef;

int32_t choiceCount(const PDEControlItem& record) {
  return record.choices ? static_cast<int32_t>(record.choices->size()) : 0;
}

// A model setting or printer entry of another type (a damaged settings file)
// is replaced by an empty dictionary, so that a save still reaches the plain
// settings the job carries instead of leaving their stale values.
void replaceWrongTypedDictionaries(platform::PrintSettings* settings,
                                   const platform::PrintSession* session) {
  const std::string* printerID = PDECommon::commonGetPrintQueueName(session);
  if (!settings || !printerID) return;
  const std::string product = PDECommon::commonGetPPDProductName();
  ValueRef model;
  platform::PMPrintSettingsGetValue(settings, product, &model);
  if (!PDECommon::commonCFTypeIsValid(model, Value::Type::Dictionary)) {
    platform::PMPrintSettingsSetValue(settings, product, Value::dictionary(), false);
    return;
  }
  const ValueRef entry = model->get(*printerID);
  if (entry && !PDECommon::commonCFTypeIsValid(entry, Value::Type::Dictionary)) {
    model->set(*printerID, Value::dictionary());
  }
}

}  // namespace

// The key of the model dictionary.
std::string PDECommon::commonGetPPDProductName(const void*) {
  return kPPDProductName;
}

// The current printer's identifier, or null without one.
const std::string* PDECommon::commonGetPrintQueueName(const platform::PrintSession* session) {
  const platform::Printer* printer = nullptr;
  if (platform::PMSessionGetCurrentPrinter(session, &printer) != platform::kPMNoError) {
    return nullptr;
  }
  return platform::PMPrinterGetID(printer);
}

// The current printer's dictionary inside the model dictionary, both made
// when missing; null without a printer or when the model setting is not a
// dictionary.
platform::ValueRef PDECommon::commonGetModelDictionary(platform::PrintSettings* settings,
                                                       const platform::PrintSession* session) {
  if (!settings) return nullptr;
  const std::string product = commonGetPPDProductName();
  const std::string* printerID = commonGetPrintQueueName(session);

  ValueRef model;
  platform::PMPrintSettingsGetValue(settings, product, &model);
  if (!model) {
    platform::PMPrintSettingsSetValue(settings, product, Value::dictionary(), false);
    platform::PMPrintSettingsGetValue(settings, product, &model);
  }
  if (!commonCFTypeIsValid(model, Value::Type::Dictionary) || !printerID) return nullptr;
  if (!model->contains(*printerID)) model->set(*printerID, Value::dictionary());
  return commonCFDictionaryGetValueWithType(model, *printerID);
}

// The entry under the key when the object is a non-empty dictionary and the
// entry a dictionary; otherwise null.
platform::ValueRef PDECommon::commonCFDictionaryGetValueWithType(const platform::ValueRef& object,
                                                                 const std::string& key) {
  if (!commonCFTypeIsValid(object, Value::Type::Dictionary) || object->count() == 0) {
    return nullptr;
  }
  ValueRef entry = object->get(key);
  return commonCFTypeIsValid(entry, Value::Type::Dictionary) ? entry : nullptr;
}

// True for a non-null object of that type.
bool PDECommon::commonCFTypeIsValid(const platform::ValueRef& object, platform::Value::Type type) {
  return platform::isValid(object, type);
}

// Stores every entry of the dictionary as a plain setting; -108 (nothing
// written) when the entries cannot be gathered, -50 without settings.
int32_t PDECommon::commonCFDictionaryMapToTicket(platform::PrintSettings* settings,
                                                 const platform::ValueRef& dict) {
  if (!settings || !commonCFTypeIsValid(dict, Value::Type::Dictionary)) return kStatusParamErr;
  // Take every entry first, so that storing cannot disturb the walk.
  struct Entry {
    const std::string* key;
    ValueRef value;
  };
  const size_t count = dict->count();
  std::unique_ptr<Entry[]> entries(new (std::nothrow) Entry[count == 0 ? 1 : count]);
  if (!entries) return kStatusMemFull;
  size_t n = 0;
  for (const auto& [key, value] : dict->entries()) entries[n++] = Entry{&key, value};
  // Every key of our dictionaries is a string; all entries are copied.
  for (size_t i = 0; i < n; ++i) {
    platform::PMPrintSettingsSetValue(settings, *entries[i].key, entries[i].value, false);
  }
  return kStatusOK;
}

// Writes the table's choices into the printer dictionary and mirrors it to
// the plain settings; records with nothing selected keep their entries. A
// model setting or printer entry that is no dictionary is replaced by one.
// Writes nothing without a printer (answers 0).
int32_t PDECommon::commonSyncTicketFromPane(platform::PrintSettings* settings,
                                            const platform::PrintSession* session,
                                            PDEControlItem* table) {
  if (!table) return kStatusOK;
  replaceWrongTypedDictionaries(settings, session);
  const ValueRef printerDict = commonGetModelDictionary(settings, session);
  if (!printerDict) return kStatusOK;

  for (PDEControlItem* record = table; record->control; ++record) {
    if (!hasPPDKey(*record) || !record->choices) continue;
    const int32_t selected = commonGetControlValueFromPPDWithSInt32(record);
    const int32_t n = choiceCount(*record);
    const char* marker = nullptr;
    if (selected >= n) {
      // A stored profile item after the PPD's choices.
      commonSetTicketAddedProfile(record, printerDict, static_cast<int16_t>(selected - n + 1));
      marker = kCustomMarkerTrue;
    } else if (selected >= 0) {
      const ChoiceEntry& entry = (*record->choices)[static_cast<size_t>(selected)];
      printerDict->set(entry[kChoiceOption], Value::string(entry[kChoiceKeyword]));
      marker = kCustomMarkerFalse;
    } else {
      continue;
    }
    commonSetTicketAddedProfileFlag(record, printerDict, marker);
  }
  return commonCFDictionaryMapToTicket(settings, printerDict);
}

// Sets the table's controls from the printer dictionary (PPD defaults for
// missing entries) and mirrors it to the plain settings; a stored value that
// names no choice leaves its control alone. Nothing without a dictionary.
int32_t PDECommon::commonSyncPaneFromTicket(platform::PrintSettings* settings,
                                            const platform::PrintSession* session,
                                            PDEControlItem* table) {
  const ValueRef printerDict = commonGetModelDictionary(settings, session);
  if (!printerDict || !table) return kStatusOK;

  for (PDEControlItem* record = table; record->control; ++record) {
    if (!hasPPDKey(*record)) continue;
    int32_t value = -1;
    // Null for a record that is no profile pop-up.
    const ValueRef marker = commonGetTicketAddedProfileFlag(record, printerDict);
    if (commonCFTypeIsValid(marker, Value::Type::String) &&
        marker->stringValue() == kCustomMarkerTrue) {
      const int32_t position = commonGetTicketAddedProfile(record, printerDict);
      value = position > 0 ? choiceCount(*record) + position - 1
                           : commonGetDefualtValueFromPPDWithSInt32(record);
    } else if (printerDict->contains(record->ppdKey)) {
      const ValueRef stored = printerDict->get(record->ppdKey);
      if (commonCFTypeIsValid(stored, Value::Type::String)) {
        value = commonGetTicketValueWithSInt32(record, record->ppdKey, stored);
      }
    } else {
      value = commonGetDefualtValueFromPPDWithSInt32(record);
    }
    if (value != -1) commonSetControlValueWithSInt32(record, value);
  }
  return commonCFDictionaryMapToTicket(settings, printerDict);
}

}  // namespace ZR_NS
