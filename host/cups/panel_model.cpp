/*
 * Decides from a PPD's keywords whether the panel serves the printer. isPanelPPD has
 * ppdPanelKeywords copy the keywords out of the parsed PPD and passes them to servesPanel, which
 * needs no PPD itself. Names are compared whole, ignoring case, once blanks and parentheses are
 * off.
 */
#include "host/cups/panel_model.h"

#include <strings.h>

namespace ZR_NS::host {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trimmed(std::string_view s, std::string_view chars) {
  const size_t first = s.find_first_not_of(chars);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(chars) - first + 1);
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first: views need not end in a null, and a mere prefix must not match.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool isOurName(std::string_view word) {
  for (std::string_view name : kModelNames) {
    if (equalIgnoringCase(word, name)) return true;
  }
  return false;
}

// The last path component, a trailing slash ignored (a bundle is a folder).
std::string_view lastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool namesOurModel(std::string_view text) {
  text = trimmed(text, kBlanks);
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    text = trimmed(text.substr(1, text.size() - 2), kBlanks);
  }
  if (isOurName(text)) return true;
  // "ZR ZR450-9" matches by its last word; a name followed by another word does not.
  const size_t blank = text.find_last_of(kBlanks);
  return blank != std::string_view::npos && isOurName(text.substr(blank + 1));
}

bool servesPanel(const PanelKeywords& keywords) {
  if (namesOurModel(keywords.modelName) || namesOurModel(keywords.product)) return true;
  for (const std::string& path : keywords.dialogExtensions) {
    if (equalIgnoringCase(lastComponent(trimmed(path, kBlanks)), kBundleFileName)) return true;
  }
  return false;
}

PanelKeywords ppdPanelKeywords(ppd_file_t* ppd) {
  PanelKeywords keywords;
  if (!ppd) return keywords;
  // Either field may be null, which a std::string cannot be assigned from.
  if (ppd->modelname) keywords.modelName = ppd->modelname;
  if (ppd->product) keywords.product = ppd->product;
  // ppdFindNextAttr continues from the position libcups keeps in the PPD, so no other attribute
  // lookup may run inside this loop.
  for (ppd_attr_t* attr = ppdFindAttr(ppd, kDialogExtensionKeyword, nullptr); attr;
       attr = ppdFindNextAttr(ppd, kDialogExtensionKeyword, nullptr)) {
    if (attr->value) keywords.dialogExtensions.emplace_back(attr->value);
  }
  return keywords;
}

bool isPanelPPD(ppd_file_t* ppd) {
  return ppd && servesPanel(ppdPanelKeywords(ppd));
}

}  // namespace ZR_NS::host
