// Control tables over real widgets for the option model's tests: the faces'
// record layouts, the widgets their kinds name, the PPD choices fetched as
// the faces fetch them, and the fixture strings bundle.
#pragma once

#include <cups/ppd.h>

#include <memory>
#include <string>
#include <vector>

#include "option_model/control_item.h"
#include "option_model/ppd_open.h"
#include "platform/ui/bundle.h"
#include "platform/ui/widgets.h"

namespace ZR_NS::test {

struct RowSpec {
  ControlKind kind;
  const char* ppdKey;
  const char* title;
  const char* summaryName;
  const char* identifier;
  ProfileFlag flag;
};

// The Color Options face's 10 records and the advanced face's 46.
std::vector<RowSpec> colorOptionsRows();
std::vector<RowSpec> advancedRows();

class TableFixture {
 public:
  // One real widget per row (pop-up, check box, label, push button, tab view
  // with four tabs), then the end record.
  explicit TableFixture(const std::vector<RowSpec>& rows);
  ~TableFixture();
  TableFixture(const TableFixture&) = delete;
  TableFixture& operator=(const TableFixture&) = delete;

  PDEControlItem* table() { return records_.data(); }
  PDEControlItem& record(size_t i) { return records_[i]; }
  size_t size() const { return records_.size(); }  // the end record included
  // The record of a PPD keyword; aborts the test program when none.
  PDEControlItem& recordFor(const std::string& ppdKey);

  // As the faces do: choices of every record with a keyword.
  void fetchChoices(ppd_file_t* ppd);
  void releaseChoices();

  platform::PopUpButton* popUp(const std::string& ppdKey);
  platform::CheckBox* checkBox(const std::string& ppdKey);

 private:
  std::vector<std::unique_ptr<platform::View>> views_;
  std::vector<PDEControlItem> records_;
};

// A PPD file of tests/fixtures/ppd (or examples/ZR450-9.ppd for "example").
platform::PPDHandle openFixturePPD(const std::string& name);
// A PPD written from text into a fresh file and parsed.
platform::PPDHandle parsePPDText(const std::string& text);

// Makes the fixture strings bundle the plug-in's bundle.
void useFixtureBundle();
// Makes bundleForClass answer null.
void useNoBundle();

}  // namespace ZR_NS::test
