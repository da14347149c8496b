/*
 * Keeps print settings in two maps, one for values and one for lock flags, and answers the PM
 * calls on them. Writes go through setValue, also when a saved dictionary is loaded, so both maps
 * hold the same keys. The PM calls check their pointers first and then hand on what the settings,
 * session or printer holds.
 */
#include "platform/print_core.h"

namespace ZR_NS::platform {

ValueRef PrintSettings::getValue(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : it->second;
}

void PrintSettings::setValue(const std::string& key, ValueRef value, bool locked) {
  // A null value means removal; the flag goes too, so isLocked answers false for the key
  // afterwards.
  if (!value) {
    values_.erase(key);
    locked_.erase(key);
    return;
  }
  values_[key] = std::move(value);
  locked_[key] = locked;
}

bool PrintSettings::isLocked(const std::string& key) const {
  auto it = locked_.find(key);
  return it != locked_.end() && it->second;
}

void PrintSettings::clear() {
  values_.clear();
  locked_.clear();
}

// Lock flags are left out, so a store saved and loaded again has no locked keys.
ValueRef PrintSettings::toDictionary() const {
  ValueRef dict = Value::dictionary();
  for (const auto& [key, value] : values_) dict->set(key, value);
  return dict;
}

void PrintSettings::assignFromDictionary(const ValueRef& dict) {
  // The old content goes first, so anything but a dictionary leaves the store empty.
  clear();
  if (!isValid(dict, Value::Type::Dictionary)) return;
  for (const auto& [key, value] : dict->entries()) setValue(key, value);
}

PMStatus PMPrintSettingsGetValue(const PrintSettings* settings, const std::string& key,
                                 ValueRef* value) {
  // A missing key is no error: the status is kPMNoError and the value null.
  if (!settings || !value) return kPMInvalidParameter;
  *value = settings->getValue(key);
  return kPMNoError;
}

PMStatus PMPrintSettingsSetValue(PrintSettings* settings, const std::string& key, ValueRef value,
                                 bool locked) {
  if (!settings) return kPMInvalidParameter;
  settings->setValue(key, std::move(value), locked);
  return kPMNoError;
}

PMStatus PMSessionGetCurrentPrinter(const PrintSession* session, const Printer** printer) {
  if (!session || !printer) return kPMInvalidParameter;
  *printer = session->currentPrinter();
  // Without a printer the caller gets a null pointer as well as the error status.
  return *printer ? kPMNoError : kPMInvalidParameter;
}

const std::string* PMPrinterGetID(const Printer* printer) {
  return printer ? &printer->id : nullptr;
}

PMStatus PMPrinterCopyDeviceURI(const Printer* printer, std::string* uri) {
  if (!printer || !uri || !printer->deviceURI) return kPMInvalidParameter;
  *uri = *printer->deviceURI;
  return kPMNoError;
}

}  // namespace ZR_NS::platform
