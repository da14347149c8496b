// Reading the profile list file in one pass: the XML is streamed straight
// into fixed records, with no tree of values in between. What it finds is
// kept apart from the caller's lists until the checks of a read have
// passed, so a refused file leaves every list as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/values.h"
#include "profile_store/profile_file_schema.h"

namespace ZR_NS {

// The file's numbers as 32-bit fields: an integer as its low 32 bits, a
// real cut towards zero, when it lies within the 64-bit range (false when
// it does not, or is not a number at all).
int32_t int32FromFileInteger(uint64_t value);
bool int32FromFileReal(double value, int32_t* out);
// The same for a value of a property-list tree; false for no number.
bool int32FromFileValue(const platform::ValueRef& value, int32_t* out);

class ProfileFileContents {
 public:
  ProfileFileContents();
  ~ProfileFileContents();
  ProfileFileContents(const ProfileFileContents&) = delete;
  ProfileFileContents& operator=(const ProfileFileContents&) = delete;

  // Reads the file at path; false when it cannot be read or is no
  // property list (XML, or binary) whose top is a dictionary.
  bool read(const std::string& path);
  // After a read that answered false: the errno of the failed read, ENOENT
  // when there is no file, kNotARegularFile for a folder, a FIFO or the
  // like; 0 when the bytes were read but refused.
  static constexpr int kNotARegularFile = -1;
  int readError() const { return readError_; }
  // The same for bytes already in memory.
  bool parse(std::string_view bytes);

  // True when the class has its dictionary and that all six entry
  // dictionaries.
  bool complete(ListClass classIndex) const;
  // True when the reader takes all the file holds: every class complete,
  // and no entry under a key that no slot carries (more than 500 entries,
  // or keys of another number of digits), which a write would drop.
  bool whole() const;
  // The entries the file holds in use (a state other than 0), all classes.
  int usedEntries() const;
  // Stores what the file holds for the class into list, field by field;
  // a field the file lacks, or holds with the wrong type, keeps its value.
  // The list's count is taken from "iNum" when the file holds one.
  void store(ListClass classIndex, ProfileList* list) const;
  // The same for a printer connected directly (AppleTalk, USB): the file's
  // entries in state 2 are left out and state 4 is shown as state 6.
  void storeForDirectConnection(ListClass classIndex, ProfileList* list) const;

  // What the file holds of one class; known to the reader only.
  struct Class;

 private:
  void reset();
  // Fills the classes from libplist's tree of the bytes: binary lists, and
  // XML that only libplist reads.
  bool takeTree(std::string_view bytes);

  bool topIsDictionary_ = false;
  int readError_ = 0;
  std::unique_ptr<Class[]> classes_;
};

}  // namespace ZR_NS
