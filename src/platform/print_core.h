// The print settings store and the print session that the print dialog host
// owns and hands to the panel, with the PrintCore-style calls on them.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/values.h"

namespace ZR_NS::platform {

// Key/value store that travels with the job ("the ticket"). Reads answer the
// stored object itself, never a copy.
class PrintSettings {
 public:
  ValueRef getValue(const std::string& key) const;
  void setValue(const std::string& key, ValueRef value, bool locked = false);
  bool isLocked(const std::string& key) const;
  const std::map<std::string, ValueRef>& entries() const { return values_; }
  void clear();

  // The whole store as one dictionary (for saving) and back (for loading a
  // saved preset: the dictionaries read become the stored objects).
  ValueRef toDictionary() const;
  void assignFromDictionary(const ValueRef& dict);

 private:
  std::map<std::string, ValueRef> values_;
  std::map<std::string, bool> locked_;
};

struct Printer {
  std::string id;                        // the queue name
  std::optional<std::string> deviceURI;  // the device address, when known
};

class PrintSession {
 public:
  void setCurrentPrinter(std::optional<Printer> p) { printer_ = std::move(p); }
  const Printer* currentPrinter() const { return printer_ ? &*printer_ : nullptr; }

 private:
  std::optional<Printer> printer_;
};

using PMStatus = int32_t;
constexpr PMStatus kPMNoError = 0;
constexpr PMStatus kPMInvalidParameter = -50;

PMStatus PMPrintSettingsGetValue(const PrintSettings* settings, const std::string& key,
                                 ValueRef* value);
PMStatus PMPrintSettingsSetValue(PrintSettings* settings, const std::string& key, ValueRef value,
                                 bool locked);
PMStatus PMSessionGetCurrentPrinter(const PrintSession* session, const Printer** printer);
// The printer's identifier, or null.
const std::string* PMPrinterGetID(const Printer* printer);
// The device URI as text, owned by the caller; non-zero status when none.
PMStatus PMPrinterCopyDeviceURI(const Printer* printer, std::string* uri);

}  // namespace ZR_NS::platform
