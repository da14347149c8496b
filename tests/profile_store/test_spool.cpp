// The walk spool: which variables land in which row and field.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "profile_store/spool_merge.h"
#include "support/case_names.h"

namespace ZR_NS::test {
namespace {

// Feeds hand-built SNMP variables to vSpoolPlist one at a time and checks what reaches the global
// PlistForSpool, then checks the file name rule of bJudgement8point3Format on its own. A cell name
// is the index column's prefix with its last arc replaced, followed by 1 and the row. The spool
// outlives a test, so the fixture clears it first through the start flag. Later calls pass 0 there
// and add to what is already stored.
std::vector<oid> cellName(oid column, oid row, size_t length = kCellOidLength) {
  std::vector<oid> name(iOidIndexOnDevice, iOidIndexOnDevice + kColumnOidLength);
  name[kColumnOidLength - 1] = column;
  name.push_back(1);
  name.push_back(row);
  name.resize(length, 0);
  return name;
}

// A variable record as the library hands it over.
struct Variable {
  netsnmp_variable_list var{};
  long number = 0;
  std::string bytes;

  static Variable integer(long v, u_char type = ASN_INTEGER) {
    Variable x;
    x.number = v;
    x.var.type = type;
    return x;
  }
  static Variable text(std::string s, u_char type = ASN_OCTET_STR) {
    Variable x;
    x.bytes = std::move(s);
    x.var.type = type;
    return x;
  }
  // The value pointer is set here, not in the factories, because it points into this very object
  // and a copy or move would leave it aimed at the old one. The result is valid only while this
  // Variable lives and stays in place.
  const netsnmp_variable_list* get() {
    // The second test serves text sent under another type, such as ASN_OBJECT_ID. The first keeps
    // an empty octet string on the text side, with length 0.
    if (var.type == ASN_OCTET_STR || !bytes.empty()) {
      var.val.string = reinterpret_cast<u_char*>(bytes.data());
      var.val_len = bytes.size();
    } else {
      var.val.integer = &number;
      var.val_len = sizeof number;
    }
    return &var;
  }
};

// Taking v by value keeps the record alive until vSpoolPlist returns.
void spool(const std::vector<oid>& name, Variable v) {
  vSpoolPlist(name.data(), name.size(), v.get(), 0);
}

class SpoolTest : public testing::Test {
 protected:
  void SetUp() override { vSpoolPlist(nullptr, 0, nullptr, 1); }
  // Compares the whole list byte by byte, so a stray write to a row no test looks at still shows.
  bool spoolEmpty() const {
    static const ProfileList empty{};
    return std::memcmp(&PlistForSpool, &empty, sizeof empty) == 0;
  }
};

TEST_F(SpoolTest, ColumnsFillTheirFields) {
  spool(cellName(1, 3), Variable::integer(42));
  spool(cellName(2, 3), Variable::integer(locationNumber(kLocationCard)));
  spool(cellName(3, 3), Variable::text("Office Matte"));
  spool(cellName(4, 3), Variable::text("OFFICE.ICC"));
  spool(cellName(5, 3), Variable::integer(3));
  spool(cellName(6, 3), Variable::integer(77));
  spool(cellName(7, 3), Variable::integer(9));
  // Row 3 of the walk is slot 2. The 77 sent for column 6 must reach no field, so iInMenu stays
  // empty, and of the seven values only the one in column 1 raises iNum.
  const ProfileItem& row = PlistForSpool.litem[2];
  EXPECT_EQ(42, row.iIndexOnDevice);
  EXPECT_EQ(kLocationCard, row.iLocation);
  EXPECT_STREQ("Office Matte", row.ProfileName);
  EXPECT_STREQ("OFFICE.ICC", row.FileName);
  EXPECT_EQ(3, row.iProfileClass);
  EXPECT_EQ(9, row.iDriver);
  EXPECT_EQ(kStateEmpty, row.iInMenu);
  EXPECT_EQ(1, PlistForSpool.iNum);
}

TEST_F(SpoolTest, StartFlagClearsEverything) {
  spool(cellName(1, 1), Variable::integer(1));
  spool(cellName(4, 500), Variable::text("LAST.ICC"));
  vSpoolPlist(nullptr, 0, nullptr, 1);
  EXPECT_TRUE(spoolEmpty());
}

struct IgnoredCase {
  const char* what;
  std::vector<oid> name;
  // Chooses the factory, and so the value's form; the type tag is set separately so that the two
  // can disagree.
  bool text;
  u_char type;
};

class SpoolIgnores : public SpoolTest, public testing::WithParamInterface<IgnoredCase> {};

TEST_P(SpoolIgnores, LeavesTheSpoolAlone) {
  const IgnoredCase& c = GetParam();
  spool(c.name, c.text ? Variable::text("X.ICC", c.type) : Variable::integer(5, c.type));
  EXPECT_TRUE(spoolEmpty()) << c.what;
}

// Differs in a single arc from the row 1 index cell, which is accepted elsewhere, so that arc
// alone must cause the refusal.
std::vector<oid> otherTable() {
  std::vector<oid> name = cellName(1, 1);
  name[12] = 14;
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Variables, SpoolIgnores,
    testing::Values(IgnoredCase{"row 0", cellName(1, 0), false, ASN_INTEGER},
                    IgnoredCase{"row 501", cellName(1, 501), false, ASN_INTEGER},
                    IgnoredCase{"name of 17", cellName(1, 1, 17), false, ASN_INTEGER},
                    IgnoredCase{"column 6", cellName(6, 1), false, ASN_INTEGER},
                    IgnoredCase{"column 8", cellName(8, 1), false, ASN_INTEGER},
                    IgnoredCase{"another table", otherTable(), false, ASN_INTEGER},
                    IgnoredCase{"index as text", cellName(1, 1), true, ASN_OCTET_STR},
                    IgnoredCase{"file name as integer", cellName(4, 1), false, ASN_INTEGER},
                    IgnoredCase{"class as counter", cellName(5, 1), false, ASN_COUNTER},
                    IgnoredCase{"name as object id", cellName(3, 1), true, ASN_OBJECT_ID}),
    caseNameOf(&IgnoredCase::what));

// Row r goes to slot r - 1, so 500 fills slot 499. Rows 0 and 501 are among the ignored cases.
TEST_F(SpoolTest, RowsOneAndFiveHundredAreTheEdges) {
  spool(cellName(1, 1), Variable::integer(11));
  spool(cellName(1, 500), Variable::integer(12));
  EXPECT_EQ(11, PlistForSpool.litem[0].iIndexOnDevice);
  EXPECT_EQ(12, PlistForSpool.litem[499].iIndexOnDevice);
  EXPECT_EQ(2, PlistForSpool.iNum);
}

TEST_F(SpoolTest, LongStringKeepsItsFirst31Bytes) {
  const std::string forty(40, 'A');
  spool(cellName(4, 1), Variable::text(forty));
  EXPECT_EQ(std::string(31, 'A'), PlistForSpool.litem[0].FileName);
  EXPECT_EQ('\0', PlistForSpool.litem[0].FileName[31]);
}

TEST_F(SpoolTest, StringEndsAtItsFirstZeroByte) {
  // The explicit length 5 carries the zero and "CD" into the string; without it the constructor
  // would stop at "AB". Index 3 would hold 'C' if the copy ran past the zero.
  spool(cellName(3, 1), Variable::text(std::string("AB\0CD", 5)));
  EXPECT_STREQ("AB", PlistForSpool.litem[0].ProfileName);
  EXPECT_EQ('\0', PlistForSpool.litem[0].ProfileName[3]);
}

TEST_F(SpoolTest, ShorterNameLeavesNoOldBytesBehind) {
  spool(cellName(4, 1), Variable::text("LONGERNAME.ICC"));
  spool(cellName(4, 1), Variable::text("A.B"));
  char expected[kProfileNameBytes] = "A.B";
  // A string comparison would stop after "A.B" and miss leftovers such as "ERNAME.ICC" from index
  // 4 on. The rest of expected is zero-filled by its initializer.
  EXPECT_EQ(0, std::memcmp(expected, PlistForSpool.litem[0].FileName, kProfileNameBytes));
}

TEST_F(SpoolTest, NegativeIntegerStaysNegative) {
  spool(cellName(2, 1), Variable::integer(-7));
  EXPECT_EQ(-7, locationNumber(PlistForSpool.litem[0].iLocation));
}

// The count is not the highest row: the entries sit in slots 0, 1 and 4 while iNum is 3, so iNum
// is no bound for walking the slots.
TEST_F(SpoolTest, ColumnOneCountsEveryValue) {
  // A printer that lists rows 1, 2 and 5 gives a count of 3.
  for (oid row : {1, 2, 5}) spool(cellName(1, row), Variable::integer(long(row)));
  EXPECT_EQ(3, PlistForSpool.iNum);
  EXPECT_EQ(0, PlistForSpool.litem[2].iIndexOnDevice);
  EXPECT_EQ(5, PlistForSpool.litem[4].iIndexOnDevice);
}

// Walked texts are cut at 31 bytes on a whole character: a cut inside one
// left a name that is not UTF-8, which the file then dropped for good.
struct CutCase {
  const char* name;
  std::string text;
  std::string stored;
};

// Found by googletest through argument-dependent lookup; failures then show the case name, not raw
// bytes.
void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.name;
}

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class SpoolCutTest : public SpoolTest, public testing::WithParamInterface<CutCase> {};

TEST_P(SpoolCutTest, KeepsWholeCharactersWithin31Bytes) {
  spool(cellName(3, 1), Variable::text(GetParam().text));
  EXPECT_EQ(GetParam().stored, PlistForSpool.litem[0].ProfileName);
  EXPECT_EQ('\0', PlistForSpool.litem[0].ProfileName[31]);
}

// In the first case 2 + 14 * 2 = 30 bytes fit, and the next character would take bytes 31 and 32.
// With 29 letters a two-byte character ends exactly at 31 and stays, while a four-byte one would
// end at 33 and goes. 0xFF cannot occur in UTF-8, so there the cut is by bytes alone.
INSTANTIATE_TEST_SUITE_P(
    Texts, SpoolCutTest,
    testing::Values(CutCase{"TwoBytesEachCutBeforeTheCharacterThatCrossesByte31",
                            "AB" + repeated("\xC3\xA9", 20), "AB" + repeated("\xC3\xA9", 14)},
                    CutCase{"TwoByteCharacterEndingAtByte31IsKept",
                            std::string(29, 'a') + "\xC3\xA9xyz",
                            std::string(29, 'a') + "\xC3\xA9"},
                    CutCase{"FourByteCharacterCrossingByte31IsLeftOut",
                            std::string(29, 'a') + "\xF0\x9F\x8E\xA8", std::string(29, 'a')},
                    CutCase{"ThreeByteCharactersCutOnTheirEdge", repeated("\xE2\x82\xAC", 11),
                            repeated("\xE2\x82\xAC", 10)},
                    CutCase{"TextThatIsNotUtf8KeepsItsFirst31Bytes", std::string(40, '\xFF'),
                            std::string(31, '\xFF')},
                    CutCase{"NotUtf8WhereTheCutFallsKeeps31Bytes",
                            std::string(30, 'a') + "\xFF\xFF", std::string(30, 'a') + "\xFF"}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

struct NameCase {
  std::string name;
  int32_t answer;
};

class FileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameTest, Answers) {
  EXPECT_EQ(GetParam().answer, bJudgement8point3Format(GetParam().name.c_str())) << GetParam().name;
}

// The answers fit a split at the first dot, with 1 to 27 bytes before it and at most 3 after.
// "a...b" leaves "..b" and passes; "a....b" leaves "...b", four bytes, and fails. The longest
// accepted name, 27 + 1 + 3 = 31 bytes, just fits what the spool keeps.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNameTest,
    testing::Values(
        NameCase{"ABC.ICC", 1}, NameCase{"ABC~1.ICC", 1}, NameCase{"ABC.", 1}, NameCase{"A.B.C", 1},
        NameCase{".ICC", 0}, NameCase{"ABC.ICC2", 0}, NameCase{"ABC DEF.ICC", 0},
        NameCase{"ABC+1.ICC", 0}, NameCase{"ABC\xC3\xA9.ICC", 0}, NameCase{"ABC\x80", 0},
        NameCase{std::string(27, 'N'), 1}, NameCase{std::string(28, 'N'), 0},
        NameCase{std::string(27, 'N') + ".ICC", 1}, NameCase{std::string(28, 'N') + ".ICC", 0},
        NameCase{"", 0}, NameCase{"!#$%&'()-^_`{}~.ic", 1}, NameCase{"A,B", 0}, NameCase{"A/B", 0},
        NameCase{"A\tB", 0}, NameCase{"a..b", 1}, NameCase{"a...b", 1}, NameCase{"a....b", 0}),
    [](const testing::TestParamInfo<NameCase>& info) {
      // Test names allow no dots or spaces, so the file name is spelled out first.
      return (info.param.answer == 1 ? "accepts_" : "refuses_") + spelledCaseName(info.param.name);
    });

// Stands apart because NameCase holds a std::string, whose c_str() is never null.
TEST(FileNameNull, NullIsRefused) {
  EXPECT_EQ(0, bJudgement8point3Format(nullptr));
}

}  // namespace
}  // namespace ZR_NS::test
