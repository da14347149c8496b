// Whether a printer's PPD is one the Color Options panel serves: the
// ZR450-9's own (its model or product name), or one that names our bundle
// as its dialog extension. Only such printers get the panel.
#pragma once

#include <cups/ppd.h>

#include <string_view>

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

// True when the PPD's *ModelName or *Product names the model, or one of its
// *APDialogExtension paths ends in our bundle; false for a null PPD.
bool isPanelPPD(ppd_file_t* ppd);

}  // namespace ZR_NS::host
