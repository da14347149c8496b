// Whether a printer's PPD is one the Color Options panel serves: the
// ZR450-9's own (its model or product name), or one that names our bundle
// as its dialog extension. Only such printers get the panel.
#pragma once

#include <cups/ppd.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::host {

// The names the model goes by in PPDs.
inline constexpr std::string_view kModelNames[] = {"ZR450-9", "ZR450-9Mono"};
// The PPD keyword that names a print dialog extension bundle, and ours.
inline constexpr const char* kDialogExtensionKeyword = "APDialogExtension";
inline constexpr std::string_view kBundleFileName = "ZR450ColorOptions.plugin";

// True when the text (a *ModelName or *Product value, with or without the
// parentheses a product name carries) is one of the model's names, alone or
// as its last word ("ZR ZR450-9").
bool namesOurModel(std::string_view text);

// The PPD keywords the choice is made from.
struct PanelKeywords {
  std::string modelName;                      // *ModelName, "" when absent
  std::string product;                        // *Product
  std::vector<std::string> dialogExtensions;  // every *APDialogExtension
};

// True when *ModelName or *Product names the model, or one of the
// *APDialogExtension paths ends in our bundle.
bool servesPanel(const PanelKeywords& keywords);

// The keywords of a parsed PPD as libcups read them (its last *ModelName
// and *Product, every *APDialogExtension); empty for a null PPD.
PanelKeywords ppdPanelKeywords(ppd_file_t* ppd);

// The same for a parsed PPD; false for a null PPD.
bool isPanelPPD(ppd_file_t* ppd);

}  // namespace ZR_NS::host
