// Writing the profile list file: all 500 slots, round trips, the probe and
// the file-creation mask, refused folders, a write killed half-way and the
// temporary files such writes leave.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/os/files.h"
#include "platform/os/property_list.h"
#include "platform/values.h"
#include "profile_store/file_failure.h"
#include "support/case_names.h"
#include "test_plist_file_fixture.h"

namespace ZR_NS::test {
namespace {

using platform::ValueRef;

// Each class dictionary holds one dictionary per name listed here, and the keys inside repeat that
// name with a four-digit slot number: the state of slot 7 is under InMenu, then InMenu0007.
// iDriver has no name here because the file does not keep it.
constexpr const char* kEntryKeys[] = {"IndexOnDevice", "InMenu",      "ProfileClass",
                                      "FileName",      "ProfileName", "Location"};

// Follows links and keeps the permission bits alone, so the result compares directly with values
// such as 0600; the file type bits would spoil that.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

// POSIX umask reads the mask by replacing it, so this sets 0 and puts the old value straight back.
// The mask belongs to the whole process: call it while no other thread creates files.
mode_t currentMask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// iNum does not limit what is written. With a count of 0 each field dictionary still gets all its
// slots.
TEST_F(ProfileFileTest, EmptyListsWriteEverySlot) {
  auto rgb = emptyList(), sim = emptyList(), dst = emptyList();
  ASSERT_EQ(VXPListWriteProfile_All(rgb.get(), sim.get(), dst.get()), 0);
  ValueRef top = platform::readPropertyListFile(filePath());
  ASSERT_TRUE(top);
  EXPECT_EQ(top->get("PlistVersion")->integerValue(), 1);
  for (const char* cls : {"RGB", "SIM", "DST"}) {
    ValueRef classDict = top->get(cls);
    ASSERT_TRUE(classDict) << cls;
    EXPECT_EQ(classDict->get("iNum")->integerValue(), 0);
    for (const char* key : kEntryKeys) {
      ValueRef entries = classDict->get(key);
      ASSERT_TRUE(entries) << cls << " " << key;
      EXPECT_EQ(entries->count(), size_t(kProfileSlots)) << cls << " " << key;
      // Slots count from zero, so the last of the 500 is 0499. The count alone would not notice
      // numbering that starts at 1.
      EXPECT_TRUE(entries->contains(std::string(key) + "0499"));
    }
  }
  // The reader must take the count from iNum: 500 stored slots with iNum 0 come back as an empty
  // list.
  auto back = emptyList();
  ASSERT_EQ(VXPListReadProfile_Dict(back.get(), kClassSIM), 0);
  EXPECT_EQ(back->iNum, 0);
}

TEST_F(ProfileFileTest, RoundTripKeepsEverythingButTheDriverValue) {
  // The three lists cover a negative index, both locations, empty and filled profile names and a
  // name outside ASCII.
  auto rgb = listOf({profile(-5, 4, "NEG.ICC", kLocationDisk, "Negative")});
  auto sim = listOf({profile(1, 6, "S1.ICC", kLocationCard), profile(2, 2, "S2.ICC")});
  // The literal is split because b and e are hexadecimal digits: written in one piece, the escape
  // \x9C would swallow them. The two bytes are the UTF-8 form of one letter.
  auto dst = listOf({profile(501, 3, "D.ICC", kLocationCard,
                             "\xC3\x9C"
                             "ber")});
  // A value other than zero is needed here, or its loss on the way through the file would not
  // show.
  rgb->litem[0].iDriver = 3;
  ASSERT_EQ(VXPListWriteProfile_All(rgb.get(), sim.get(), dst.get()), 0);

  auto r = emptyList(), s = emptyList(), d = emptyList();
  ASSERT_EQ(VXPListReadProfile_All(r.get(), s.get(), d.get()), 0);
  EXPECT_EQ(r->litem[0].iIndexOnDevice, -5);
  EXPECT_EQ(r->litem[0].iDriver, 0);  // the file has no key for it
  // Clearing the one field that is not stored lets the whole list be compared as bytes. That also
  // covers the unused slots and the bytes after each name, which are zero on both sides because
  // the lists and items start zeroed.
  rgb->litem[0].iDriver = 0;
  EXPECT_EQ(std::memcmp(r.get(), rgb.get(), sizeof(ProfileList)), 0);
  EXPECT_EQ(std::memcmp(s.get(), sim.get(), sizeof(ProfileList)), 0);
  EXPECT_EQ(std::memcmp(d.get(), dst.get(), sizeof(ProfileList)), 0);
}

// The state and location codes go into the file as the numbers they stand
// for, numbers that name no code too, and lists read back from the file
// are written again byte for byte.
TEST_F(ProfileFileTest, CodesAreWrittenAsTheirNumbersAndRewrittenByteForByte) {
  auto rgb = emptyList(), sim = emptyList(), dst = emptyList();
  // State n lands in slot n - 1, so the check below expects slot + 1. Odd states get the disk
  // location, stored as 4, and even ones the card, stored as 5: slot 0 holds state 1 and location
  // 4, slot 1 state 2 and location 5.
  for (int32_t state = 1; state <= 6; ++state) {
    const std::string name = "S" + std::to_string(state) + ".ICC";
    rgb->litem[rgb->iNum++] =
        profile(state, state, name.c_str(), state % 2 ? kLocationDisk : kLocationCard);
  }
  // State 9 and location 7, like the -1 in the next list, must pass through unchanged instead of
  // being replaced by a known code.
  sim->litem[sim->iNum++] = profile(7, 9, "ODD.ICC", 7);
  dst->litem[dst->iNum++] = profile(8, kStateFoundShown, "D.ICC", -1);
  ASSERT_EQ(VXPListWriteProfile_All(rgb.get(), sim.get(), dst.get()), 0);
  const std::string written = readFile(filePath());

  ValueRef top = platform::readPropertyListFile(filePath());
  ASSERT_TRUE(top);
  // Walks class, field, then numbered key: SIM, Location and slot 0 look up Location0000.
  auto number = [&](const char* cls, const char* field, int slot) {
    char key[40];
    std::snprintf(key, sizeof key, "%s%04d", field, slot);
    return top->get(cls)->get(field)->get(key)->integerValue();
  };
  for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(number("RGB", "InMenu", slot), slot + 1);
  EXPECT_EQ(number("RGB", "Location", 0), 4);
  EXPECT_EQ(number("RGB", "Location", 1), 5);
  EXPECT_EQ(number("SIM", "InMenu", 0), 9);
  EXPECT_EQ(number("SIM", "Location", 0), 7);
  EXPECT_EQ(number("DST", "InMenu", 0), 4);
  EXPECT_EQ(number("DST", "Location", 0), -1);

  auto r = emptyList(), s = emptyList(), d = emptyList();
  ASSERT_EQ(VXPListReadProfile_All(r.get(), s.get(), d.get()), 0);
  // The file has to go first. A write of lists equal to the stored ones returns early, and the
  // comparison would then look at the first file again and not at a second write.
  ASSERT_EQ(::unlink(filePath().c_str()), 0);
  ASSERT_EQ(VXPListWriteProfile_All(r.get(), s.get(), d.get()), 0);
  EXPECT_EQ(readFile(filePath()), written);
}

// The byte 0xFF occurs nowhere in valid UTF-8. Slot 1 therefore loses its FileName key, leaving
// 499 of 500, while its profile name and state stay under their own keys.
TEST_F(ProfileFileTest, NameThatIsNotUtf8IsLeftOutOfItsSlotOnly) {
  auto list =
      listOf({profile(1, 4, "GOOD.ICC"), profile(2, 4, "BAD\xFF.ICC", kLocationDisk, "Ok")});
  ValueRef classDict = CreatePropsDictionary(kClassDST, list.get());
  ASSERT_TRUE(classDict);
  EXPECT_EQ(classDict->get("FileName")->count(), size_t(kProfileSlots - 1));
  EXPECT_FALSE(classDict->get("FileName")->contains("FileName0001"));
  EXPECT_EQ(classDict->get("ProfileName")->get("ProfileName0001")->stringValue(), "Ok");
  EXPECT_EQ(classDict->get("InMenu")->get("InMenu0001")->integerValue(), 4);
  // A class number outside the three, or a null list, gives an empty reference and no partly
  // filled dictionary.
  EXPECT_FALSE(CreatePropsDictionary(static_cast<ListClass>(3), list.get()));
  EXPECT_FALSE(CreatePropsDictionary(kClassRGB, nullptr));
}

// A name filling its whole field without a terminating zero was read past
// the field.
TEST_F(ProfileFileTest, UnterminatedNameStaysWithinItsField) {
  auto list = listOf({profile(1, 4, "X")});
  // Overwrites the terminating zero as well, so the field's size is the sole limit on the name's
  // length.
  std::memset(list->litem[0].FileName, 'A', kProfileNameBytes);
  // Gives a read that runs on into this field letters to pick up, which the comparison below would
  // show as a longer name.
  std::strcpy(list->litem[0].ProfileName, "after");
  ValueRef classDict = CreatePropsDictionary(kClassRGB, list.get());
  // The dictionary keeps all bytes of the field. The loss of the last one happens on reading,
  // where it makes room for the terminating zero, hence 31 letters at the end of this test.
  EXPECT_EQ(classDict->get("FileName")->get("FileName0000")->stringValue(),
            std::string(kProfileNameBytes, 'A'));
  auto empty = emptyList();
  ASSERT_EQ(VXPListWriteProfile_All(list.get(), empty.get(), empty.get()), 0);
  auto back = emptyList();
  ASSERT_EQ(VXPListReadProfile_Dict(back.get(), kClassRGB), 0);
  EXPECT_EQ(std::string(back->litem[0].FileName), std::string(31, 'A'));
}

// What Python's plistlib finds in the file under the subscripts given (as
// "['RGB']['iNum']"), printed; none when it refuses the file.
std::optional<std::string> plistlibReads(const std::string& path, const std::string& subscripts) {
  // The script appends the subscripts to the name top and evaluates the result. It writes the
  // bytes without a newline, so callers can compare exactly. A missing key ends the script with an
  // error just as a refused file does, and both give no value.
  const RunResult r =
      runProgram({"/usr/bin/python3", "-c",
                  "import plistlib, sys\n"
                  "top = plistlib.load(open(sys.argv[1], 'rb'))\n"
                  "sys.stdout.buffer.write(str(eval('top' + sys.argv[2])).encode())",
                  path, subscripts});
  if (r.status != 0) return std::nullopt;
  return r.out;
}

// Control bytes in a walked name were written raw, and every other XML
// reader refused the whole file.
TEST_F(ProfileFileTest, ControlCharactersLeaveNamesAndTheFileStaysValidXml) {
  // Three kinds of characters are dropped: control bytes XML 1.0 forbids; tab, newline and
  // carriage return, which XML allows; and U+FFFE and U+FFFF, which are valid UTF-8 but no XML
  // characters. The literals are split where the next letter would be read as part of the
  // hexadecimal escape.
  auto rgb = listOf({profile(1, 4, "CTL.ICC", kLocationDisk,
                             "ctl\x01\x02\x1b"
                             "end"),
                     profile(2, 4, "TAB.ICC", kLocationDisk, "tab\tline\nfeed\r"),
                     profile(3, 4, "NON.ICC", kLocationDisk,
                             "A\xEF\xBF\xBE"
                             "B\xEF\xBF\xBF")});
  auto empty = emptyList();
  ASSERT_EQ(VXPListWriteProfile_All(rgb.get(), empty.get(), empty.get()), 0);

  // Parsers other than the store's own judge the file, since a reader that shares the writer's
  // leniency would prove nothing about valid XML.
  const RunResult xmllint = runProgram({"/usr/bin/xmllint", "--noout", filePath()});
  EXPECT_EQ(xmllint.status, 0) << xmllint.err;
  EXPECT_EQ(plistlibReads(filePath(), "['RGB']['ProfileName']['ProfileName0000']"), "ctlend");
  EXPECT_EQ(plistlibReads(filePath(), "['RGB']['ProfileName']['ProfileName0001']"), "tablinefeed");
  EXPECT_EQ(plistlibReads(filePath(), "['RGB']['ProfileName']['ProfileName0002']"), "AB");

  auto back = emptyList();
  ASSERT_EQ(VXPListReadProfile_Dict(back.get(), kClassRGB), 0);
  EXPECT_STREQ(back->litem[0].ProfileName, "ctlend");
  EXPECT_STREQ(back->litem[1].ProfileName, "tablinefeed");
  EXPECT_STREQ(back->litem[2].ProfileName, "AB");
  EXPECT_STREQ(back->litem[0].FileName, "CTL.ICC");
}

// The class named is replaced and the other two keep what the file held. The output lists report
// the file after the change, so dstOut shows the new entry, and a null output is passed over.
TEST_F(ProfileFileTest, WriteDictReplacesOneClassAndReportsTheFile) {
  installFixture("complete.plist");
  auto mine = listOf({profile(40, 6, "NEW.ICC", kLocationCard)});
  auto rgbOut = emptyList(), dstOut = emptyList();
  ASSERT_EQ(VXPListWriteProfile_Dict(mine.get(), kClassDST, rgbOut.get(), nullptr, dstOut.get()),
            0);
  EXPECT_STREQ(rgbOut->litem[0].FileName, "SRGB.ICC");
  EXPECT_STREQ(dstOut->litem[0].FileName, "NEW.ICC");

  auto r = emptyList(), s = emptyList(), d = emptyList();
  ASSERT_EQ(VXPListReadProfile_All(r.get(), s.get(), d.get()), 0);
  EXPECT_STREQ(r->litem[0].FileName, "SRGB.ICC");
  EXPECT_STREQ(s->litem[0].FileName, "SWOP.ICC");
  EXPECT_EQ(d->iNum, 1);
  EXPECT_STREQ(d->litem[0].FileName, "NEW.ICC");
}

// An unknown class number is itself the return value, 7 or -2 here, where 0 means success. The
// file must not be touched on the way.
TEST_F(ProfileFileTest, WriteDictWithAnUnknownClassWritesNothing) {
  installFixture("complete.plist");
  const std::string before = readFile(filePath());
  auto mine = listOf({profile(40, 6, "NEW.ICC")});
  EXPECT_EQ(
      VXPListWriteProfile_Dict(mine.get(), static_cast<ListClass>(7), nullptr, nullptr, nullptr),
      7);
  EXPECT_EQ(
      VXPListWriteProfile_Dict(mine.get(), static_cast<ListClass>(-2), nullptr, nullptr, nullptr),
      -2);
  EXPECT_EQ(readFile(filePath()), before);
}

// The probe used to leave the host's file-creation mask at 002 for good, and
// the writes then set 002 for the whole process while they created their
// files (other threads' files too), making the list group-writable under
// the user's umask 077.
TEST_F(ProfileFileTest, ProbeRestoresTheCreationMaskAndLeavesNoFile) {
  // The mask outlives the test within this process, so the old one is kept and set again at the
  // end.
  const mode_t saved = ::umask(077);
  EXPECT_EQ(VXPListIsAdminProfile(), 1);
  EXPECT_EQ(currentMask(), mode_t(077));
  EXPECT_FALSE(exists(filePath()));
  // The listing leaves out the lock file, so this says that the probe left neither a list nor a
  // temporary.
  EXPECT_TRUE(preferencesEntries().empty());

  auto list = emptyList();
  EXPECT_EQ(VXPListWriteProfile_All(list.get(), list.get(), list.get()), 0);
  EXPECT_EQ(currentMask(), mode_t(077));
  // Mask 077 strips all rights of group and others: a request for 0666 ends as 0600, while mask
  // 002 would have left 0664.
  EXPECT_EQ(modeOf(filePath()), mode_t(0600));
  EXPECT_EQ(modeOf(filePath() + ".lock"), mode_t(0600));
  ::umask(saved);
}

TEST_F(ProfileFileTest, ProbeKeepsAnExistingFile) {
  installFixture("complete.plist");
  const std::string before = readFile(filePath());
  EXPECT_EQ(VXPListIsAdminProfile(), 1);
  EXPECT_EQ(readFile(filePath()), before);
}

// The link points to a file that does not exist. Opening it for creation in the ordinary way would
// follow the link and make the file outside the folder; the probe has to answer 0 instead.
TEST_F(ProfileFileTest, ProbeDoesNotCreateThroughALink) {
  const std::string outside = home_ + "/outside.plist";
  ASSERT_EQ(::symlink(outside.c_str(), filePath().c_str()), 0);
  EXPECT_EQ(VXPListIsAdminProfile(), 0);
  EXPECT_FALSE(exists(outside));
  // exists uses lstat, so it sees the dangling link itself: the probe must not have removed it.
  EXPECT_TRUE(exists(filePath()));
}

// SetUp has already made the Library folders in the usual home, so this test needs a second, empty
// one. TearDown puts the variable back.
TEST_F(ProfileFileTest, MissingPreferencesFolderIsMadeOnTheFirstWrite) {
  const std::string bare = makeTempDir("bare-home");
  setenv("ZR450_HOME", bare.c_str(), 1);
  auto list = listOf({profile(1, 2, "A.ICC")});
  EXPECT_EQ(VXPListWriteProfile_All(list.get(), list.get(), list.get()), 0);
  EXPECT_TRUE(exists(bare + "/Library/Preferences/" + kVendorPrefix + kProfileFileSuffix));
}

TEST_F(ProfileFileTest, UnwritablePreferencesFolderLeavesNothingBehind) {
  ::chmod(prefs_.c_str(), 0555);
  // Root passes over permission bits, so the refusal is tested in a child without privileges.
  // Failed expectations in a child would not reach the parent; the exit code therefore tells which
  // step went wrong.
  int code = runUnprivileged([] {
    auto list = listOf({profile(1, 2, "A.ICC")});
    if (VXPListIsAdminProfile() != 0) return 1;
    if (VXPListWriteProfile_All(list.get(), list.get(), list.get()) != -1) return 2;
    if (VXPListWriteProfile_All_Pap(list.get(), list.get(), list.get(), nullptr, nullptr,
                                    nullptr) != -1) {
      return 3;
    }
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(preferencesEntries().empty());
}

// The file was rewritten in place when the folder took no temporary file,
// and a kill during that rewrite left half a file. The write now fails
// with the reason and the file stays byte for byte.
TEST_F(ProfileFileTest, FolderRefusingATemporaryFileRefusesTheWriteAndKeepsTheFile) {
  installFixture("complete.plist");
  const std::string before = readFile(filePath());
  ::chmod(filePath().c_str(), 0666);
  ::chmod(prefs_.c_str(), 0555);
  // The file is open to all for writing, so the folder is what stands in the way. The failure text
  // is read inside the child, because the parent's memory does not see it.
  int code = runUnprivileged([] {
    auto list = listOf({profile(8, 4, "INPLACE.ICC")});
    if (VXPListWriteProfile_All(list.get(), list.get(), list.get()) != -1) return 1;
    return lastProfileFileFailure().find("Permission denied") != std::string::npos ? 0 : 2;
  });
  ::chmod(prefs_.c_str(), 0755);
  if (code == 120) GTEST_SKIP() << "cannot drop privileges to user 65534";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(readFile(filePath()), before);
  // The list file itself is the one entry: the refused write left no temporary.
  EXPECT_EQ(preferencesEntries().size(), 1u);
}

// A write killed while the list was being written left a truncated file.
TEST_F(ProfileFileTest, WriteKilledHalfwayLeavesAReadableFile) {
  // The two contents differ in their number of entries, 1 and 2, so the check at the end can tell
  // a whole list from a mixture of both.
  auto first = listOf({profile(1, 4, "FIRST.ICC")});
  auto second = listOf({profile(2, 4, "SECOND.ICC"), profile(3, 2, "THIRD.ICC")});
  ASSERT_EQ(VXPListWriteProfile_All(first.get(), first.get(), first.get()), 0);

  pid_t writer = ::fork();
  if (writer == 0) {
    // The lists must alternate, since writing unchanged ones returns early and makes no temporary
    // to catch. The loop has no exit; the parent's kill ends the child.
    for (int i = 0;; ++i) {
      const ProfileList* l = (i % 2) ? first.get() : second.get();
      VXPListWriteProfile_All(l, l, l);
    }
  }
  // Kill it while a temporary file shows a write in progress.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool caught = false;
  // Polls until a temporary is seen, with the deadline keeping the test from hanging if none ever
  // shows up.
  while (!caught && std::chrono::steady_clock::now() < deadline) {
    for (const std::string& name : preferencesEntries()) {
      if (name.find(".tmp-") != std::string::npos) caught = true;
    }
  }
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_TRUE(caught);

  auto r = emptyList(), s = emptyList(), d = emptyList();
  ASSERT_EQ(VXPListReadProfile_All(r.get(), s.get(), d.get()), 0);
  const std::string name = r->litem[0].FileName;
  EXPECT_TRUE(name == "FIRST.ICC" || name == "SECOND.ICC") << name;
  // Either content is right, depending on when the kill came, but name and count must belong to
  // the same write.
  EXPECT_EQ(r->iNum, name == "FIRST.ICC" ? 1 : 2);
}

// --- temporary files of writes that never ended ------------------------

// What a killed write leaves beside the file (the bytes of a whole list).
enum class Kind { File, Link, Folder };

// One thing placed beside the list file before a write, and whether that write must remove it.
struct LeftoverCase {
  const char* name;
  const char* suffix;  // after the profile list file's own name
  int ageSeconds;      // since it was last written
  Kind kind;
  bool otherOwner;  // owned by user 65534 (needs root)
  bool removed;
};

class LeftoverBesideTheFile : public ProfileFileTest,
                              public testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoverBesideTheFile, NextWriteRemovesOnlyOurOwnStaleTemporaries) {
  const LeftoverCase& c = GetParam();
  if (c.otherOwner && ::geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
  const std::string path = filePath() + c.suffix;
  // Shows whether a link was followed: its text must survive in every case, also when the leftover
  // is a link to it.
  const std::string target = home_ + "/target";
  writeFile(target, "kept");
  switch (c.kind) {
    case Kind::File:
      writeFile(path, std::string(466 * 1024, 'x'));
      break;
    case Kind::Link:
      ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
      break;
    case Kind::Folder:
      ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
      break;
  }
  if (c.otherOwner) {
    // Changes the owner of the entry itself, where chown would follow a link to its target.
    ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
  }
  const auto when = std::chrono::system_clock::now() - std::chrono::seconds(c.ageSeconds);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch());
  // The first value is the access time, the second the modification time. They are set after the
  // leftover has been written, because writing would make it new again.
  const timespec times[2] = {{static_cast<time_t>(seconds.count()), 0},
                             {static_cast<time_t>(seconds.count()), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);

  auto lists = listOf({profile(1, 4, "NEXT.ICC")});
  ASSERT_EQ(VXPListWriteProfile_All(lists.get(), lists.get(), lists.get()), 0);
  EXPECT_EQ(exists(path), !c.removed);
  EXPECT_EQ(readFile(target), "kept");
  auto back = emptyList();
  ASSERT_EQ(VXPListReadProfile_Dict(back.get(), kClassRGB), 0);
  EXPECT_STREQ(back->litem[0].FileName, "NEXT.ICC");
}

// The removed rows are plain files of our own whose suffix is .tmp- and exactly six letters or
// digits; age from 0 seconds to a day makes no difference. Each kept row breaks one condition:
// type, owner, length, character set or the name before the suffix.
INSTANTIATE_TEST_SUITE_P(
    Leftovers, LeftoverBesideTheFile,
    testing::Values(
        LeftoverCase{"ours two minutes old", ".tmp-Ab3xZ9", 120, Kind::File, false, true},
        LeftoverCase{"ours a day old", ".tmp-000000", 86400, Kind::File, false, true},
        // No live writer holds them locked: their writers are gone, however
        // young they are (they stayed for a minute, so a run right after a
        // kill found them).
        LeftoverCase{"ours just written", ".tmp-Ab3xZ9", 0, Kind::File, false, true},
        LeftoverCase{"ours half a minute old", ".tmp-Ab3xZ9", 30, Kind::File, false, true},
        LeftoverCase{"a link named as ours", ".tmp-Ab3xZ9", 120, Kind::Link, false, false},
        LeftoverCase{"a folder named as ours", ".tmp-Ab3xZ9", 120, Kind::Folder, false, false},
        LeftoverCase{"another user's", ".tmp-Ab3xZ9", 120, Kind::File, true, false},
        LeftoverCase{"five characters after the stem", ".tmp-Ab3xZ", 120, Kind::File, false, false},
        LeftoverCase{"seven characters after the stem", ".tmp-Ab3xZ9q", 120, Kind::File, false,
                     false},
        LeftoverCase{"punctuation after the stem", ".tmp-Ab3_Z9", 120, Kind::File, false, false},
        LeftoverCase{"another file's temporary", ".old.tmp-Ab3xZ9", 120, Kind::File, false, false}),
    caseNameOf(&LeftoverCase::name));

// Another dialog's write under way holds its temporary locked: never removed,
// however old it looks.
TEST_F(ProfileFileTest, TemporaryOfAWriteUnderWayIsKept) {
  std::string temporary;
  platform::FileDescriptor writer = platform::createTemporaryBeside(filePath(), &temporary);
  ASSERT_TRUE(writer.valid());
  // One second after the epoch, so the file looks decades old and its lock is the reason left for
  // keeping it.
  const timespec old[2] = {{1, 0}, {1, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, temporary.c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
  auto lists = listOf({profile(1, 4, "NEXT.ICC")});
  ASSERT_EQ(VXPListWriteProfile_All(lists.get(), lists.get(), lists.get()), 0);
  EXPECT_TRUE(exists(temporary));
  // Closing the descriptor gives up the lock, which turns the temporary into a leftover like that
  // of a dead writer.
  writer.close();
  ASSERT_EQ(VXPListWriteProfile_All(lists.get(), lists.get(), lists.get()), 0);
  // The file did not change, so the write returned early; a changed one
  // cleans first.
  auto other = listOf({profile(2, 4, "OTHER.ICC")});
  ASSERT_EQ(VXPListWriteProfile_All(other.get(), other.get(), other.get()), 0);
  EXPECT_FALSE(exists(temporary));
}

// The backup twin's temporaries are not the profile list file's.
TEST_F(ProfileFileTest, OtherFilesTemporariesAreLeftAlone) {
  // The ending fits the pattern of a stale temporary, and it is old and unlocked too. The name
  // before the ending is what must keep it from being removed.
  const std::string twinTemporary = twinPath() + ".tmp-Ab3xZ9";
  writeFile(twinTemporary, "x");
  const timespec old[2] = {{1, 0}, {1, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, twinTemporary.c_str(), old, 0), 0);
  auto lists = listOf({profile(1, 4, "NEXT.ICC")});
  ASSERT_EQ(VXPListWriteProfile_All(lists.get(), lists.get(), lists.get()), 0);
  EXPECT_TRUE(exists(twinTemporary));
}

}  // namespace
}  // namespace ZR_NS::test
