// Where pde-host finds the bundle and the example printer's PPD: in the
// build tree the bundle lies beside the executable and the PPD in the
// source tree; an installed pde-host finds both at their installed places
// relative to its own executable, from any working folder and wherever the
// installed tree was moved or unpacked.
#pragma once

#include <string>

#include "platform/names.h"

namespace ZR_NS::host {

struct InstallLayout {
  std::string bundle;      // the plug-in bundle's folder
  std::string examplePPD;  // the shipped example printer's PPD
};

// The layout around an executable in that folder: the installed window
// part's when the installed PPD lies at its place from there (the bundle
// beside it), else the build tree's when a bundle lies beside it, else the
// installed one of pde-host in bin/ when its bundle is there, else the build
// tree's when the folder is the build folder or lies below it (the test
// programs), else the installed one (so that a missing bundle is named where
// it belongs).
InstallLayout installLayoutAround(const std::string& executableFolder);
// The folder of the running executable (/proc/self/exe); "" when the
// system does not say.
std::string executableFolder();
// The layout around the running executable.
const InstallLayout& installLayout();

}  // namespace ZR_NS::host
