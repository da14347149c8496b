// Offers the panel's classes to the layout loader.
#pragma once

#include "platform/names.h"

namespace ZR_NS {

// Registers ColorOptions, AdvancedColorOptions, MainView and
// PainChangeController, and the dialogs' classes; later calls do nothing.
void registerPanelLayoutClasses();

}  // namespace ZR_NS
