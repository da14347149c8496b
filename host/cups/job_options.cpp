/*
 * Filters print settings against the PPD's option keywords, turns those that remain into name and
 * text pairs, and lets a caller then replace or append one pair by name.
 */
#include "host/cups/job_options.h"

#include <optional>
#include <string_view>

#include "host/cups/ppd_loading.h"

namespace ZR_NS::host {

namespace {

using platform::Value;

// The key names an option itself or one of its companions.
bool namesPPDOption(ppd_file_t* ppd, const std::string& key) {
  if (hasPPDOption(ppd, key)) return true;
  for (std::string_view suffix : {kCustomFilenameSuffix, kCustomSuffix}) {
    // The key must be longer than the suffix, so a bare "Custom" is never looked up as an empty
    // keyword. For "InkCustom" it is "Ink" that the PPD must have.
    if (key.size() > suffix.size() && std::string_view(key).ends_with(suffix) &&
        hasPPDOption(ppd, key.substr(0, key.size() - suffix.size()))) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> optionText(const platform::ValueRef& v) {
  if (!v) return std::nullopt;
  switch (v->type()) {
    case Value::Type::String:
      return v->stringValue();
    case Value::Type::Integer:
      return std::to_string(v->integerValue());
    case Value::Type::Real:
      // std::to_string gives a real six decimals, so 0.5 goes out as "0.500000".
      return std::to_string(v->realValue());
    case Value::Type::Boolean:
      return v->boolValue() ? "True" : "False";
    default:
      return std::nullopt;
  }
}

}  // namespace

JobOptions jobOptionsFromSettings(const platform::PrintSettings& settings, ppd_file_t* ppd) {
  JobOptions out;
  for (const auto& [key, value] : settings.entries()) {
    if (!namesPPDOption(ppd, key)) continue;
    if (auto text = optionText(value)) out.emplace_back(key, std::move(*text));
  }
  return out;
}

void setJobOption(JobOptions* options, const std::string& name, const std::string& value) {
  // Names are compared exactly, case included; a new name goes to the end.
  for (auto& [key, old] : *options) {
    if (key == name) {
      old = value;
      return;
    }
  }
  options->emplace_back(name, value);
}

}  // namespace ZR_NS::host
