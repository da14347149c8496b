// The callback object the host hands its panels: the print settings, the
// print session with the current printer, and the printer's parsed PPD.
#pragma once

#include "platform/os/ppd_handle.h"
#include "platform/pde_host.h"

namespace ZR_NS::host {

class HostCallback : public platform::PDEPluginCallback {
 public:
  // The settings are the host's, shared by every panel; the PPD and the
  // printer belong to this callback.
  HostCallback(platform::PrintSettings* settings, platform::PPDHandle ppd,
               platform::Printer printer);
  platform::PrintSettings* printSettings() override { return settings_; }
  platform::PrintSession* printSession() override { return &session_; }
  ppd_file_s* ppdFile() override { return ppd_.get(); }

 private:
  platform::PrintSettings* settings_;
  platform::PrintSession session_;
  platform::PPDHandle ppd_;
};

}  // namespace ZR_NS::host
