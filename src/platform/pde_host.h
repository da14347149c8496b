// The print dialog host protocol: what the host asks of a plug-in and of its
// panels, and the callback object it hands them. Our own pde-host implements
// the host side.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/print_core.h"
#include "platform/values.h"

struct ppd_file_s;

namespace ZR_NS::platform {

class Bundle;
class View;

// The printer-module panel type.
inline constexpr const char* kPDEPrinterModulePanelType = "BDB091F4-E57F-11D3-B5CC-0050E4603277";
// Key of the summary dictionary that holds the display order array.
inline constexpr const char* kSummaryDisplayOrderKey = "Summary Display Order";

class PDEPluginCallback {
 public:
  virtual ~PDEPluginCallback() = default;
  virtual PrintSettings* printSettings() = 0;  // valid for the panel's life
  virtual PrintSession* printSession() = 0;    // valid for the panel's life
  virtual ppd_file_s* ppdFile() = 0;           // the printer's parsed PPD
};

// One panel. Every call runs on the host's main thread; none throws.
class PDEPanel {
 public:
  virtual ~PDEPanel() = default;
  virtual std::string panelName() = 0;
  virtual std::string panelKind() = 0;
  virtual View* panelView() = 0;  // null when the layout cannot be loaded
  virtual std::vector<std::string> supportedPPDOptionKeys() = 0;
  virtual void willShow() = 0;
  virtual bool shouldHide() = 0;
  virtual bool restoreValuesAndReturnError(std::string* error) = 0;
  virtual bool saveValuesAndReturnError(std::string* error) = 0;
  // Item name to value text, plus kSummaryDisplayOrderKey with the order.
  virtual ValueRef summaryInfo() = 0;
  virtual bool shouldPrint() = 0;
  virtual void PPDOptionKeyValueDidChange(const std::string& option, const std::string& choice) = 0;
};

using PDEPanelList = std::vector<std::unique_ptr<PDEPanel>>;

// Work a plug-in goes on with after the call that started it has returned
// (the profile discovery asks the printer in the background): the latest
// such work as the host may report it.
struct BackgroundWorkReport {
  enum class State {
    None,       // none was started in this process
    Running,    // some is queued or running
    Done,       // the latest ended and left its results
    Abandoned,  // the latest was given up: what it would have changed stays as it was
  };
  State state = State::None;
  int32_t result = 0;     // the work's own result code (none when Abandoned)
  int32_t variables = 0;  // what it received from the printer
  double seconds = 0;     // how long it ran
  bool walked = false;    // Done: the printer was asked, and a merge was due
  bool merged = false;    // Done: its results were written into the user's file
  std::string reason;     // why they were not, when not
  // Changes the user confirmed that wait for the work's end to be written
  // (the profile window's OK while the printer is asked).
  bool savesPending = false;
  // Why such a change could not be written once the work had ended; empty
  // when each was written.
  std::string saveProblem;
};

// The bundle's principal object.
class PDEPlugInPrincipal {
 public:
  virtual ~PDEPlugInPrincipal() = default;
  virtual bool initWithBundle(Bundle* bundle) = 0;
  // Null (not an empty list) for a panel type the plug-in does not serve.
  virtual std::optional<PDEPanelList> PDEPanelsForType(const std::string& type,
                                                       PDEPluginCallback* callback) = 0;
  // The plug-in's background work; a plug-in without any answers None.
  virtual BackgroundWorkReport backgroundWork() { return {}; }
  // Waits until the background work has ended or the deadline has passed;
  // past it the work is abandoned. Main thread only.
  virtual BackgroundWorkReport finishBackgroundWork(std::chrono::steady_clock::time_point) {
    return {};
  }
};

// The one C entry point a bundle's library exports, under this name: creates
// the object of the named principal class (from the bundle's Info.plist), or
// null. The caller owns the object.
using PDECreatePrincipalFn = PDEPlugInPrincipal* (*)(const char* className);
inline constexpr const char* kPDECreatePrincipalSymbol = "PDECreatePrincipal";

}  // namespace ZR_NS::platform
