// Summary text: localized item names and the texts of the controls' states,
// added to the summary dictionary and its display order.
#include "option_model/pde_common.h"
#include "option_model/text_encoding.h"
#include "platform/ui/bundle.h"

namespace ZR_NS {

namespace {

using platform::Value;

bool validSummary(const platform::ValueRef& dict, const platform::ValueRef& order) {
  return platform::isValid(dict, Value::Type::Dictionary) &&
         platform::isValid(order, Value::Type::Array);
}

// The localized item name of a summary key; false when the key is not ASCII.
bool itemNameFor(const platform::Bundle& bundle, const char* summaryKey, std::string* name) {
  std::string key;
  if (!decodeASCII(summaryKey, &key)) return false;
  *name = bundle.localizedStringForKey(key, "", nullptr);
  return true;
}

void addItem(const std::string& name, const std::string& value, const platform::ValueRef& dict,
             const platform::ValueRef& order) {
  dict->set(name, Value::string(value));
  order->append(Value::string(name));
}

}  // namespace

// Adds one item per record with a summary name, in table order; -50 when an
// item had no name or text (the others are still added). Nothing and 0
// without a bundle.
int32_t PDECommon::commonGetSummaryText(const PDEControlItem* table, const platform::ValueRef& dict,
                                        const platform::ValueRef& order) {
  const platform::Bundle* bundle = platform::Bundle::bundleForClass();
  if (!bundle) return kStatusOK;
  if (!table || !validSummary(dict, order)) return kStatusParamErr;

  int32_t status = kStatusOK;
  for (const PDEControlItem* record = table; record->control; ++record) {
    if (!record->summaryName) continue;
    std::string name;
    std::string value;
    if (itemNameFor(*bundle, record->summaryName, &name) &&
        commonGetControlValueFromPPDWithNSString(record, &value)) {
      addItem(name, value, dict, order);
    } else {
      status = kStatusParamErr;
    }
  }
  return status;
}

// Adds the one item; -50 and nothing added without a name or value text.
int32_t PDECommon::commonGetSummaryTextQuickColor(const char* itemName, const std::string* value,
                                                  const platform::ValueRef& dict,
                                                  const platform::ValueRef& order) {
  const platform::Bundle* bundle = platform::Bundle::bundleForClass();
  if (!bundle) return kStatusOK;
  std::string name;
  if (!itemName || !value || !validSummary(dict, order) || !itemNameFor(*bundle, itemName, &name)) {
    return kStatusParamErr;
  }
  addItem(name, *value, dict, order);
  return kStatusOK;
}

}  // namespace ZR_NS
