/*
 * Turns the three profile lists into the complete XML text of the property list, in memory;
 * nothing here touches the disk. The top level is walked in a fixed key order, each class passing
 * through its six entry dictionaries and then its count. All output is appended through one small
 * helper to a single string, so the order of the calls is the order of the file, and every opened
 * tag needs its closing call.
 */
#include "profile_store/profile_file_writer.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "profile_store/name_text.h"
#include "profile_store/utf8_text.h"

namespace ZR_NS {

namespace {

constexpr std::string_view kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n"
    "<dict>\n";
constexpr std::string_view kFooter = "</dict>\n</plist>\n";

// The top-level keys in byte order: a class, or none for the version.
constexpr std::optional<ListClass> kTopOrder[] = {kClassDST, std::nullopt, kClassRGB, kClassSIM};
// The class dictionary's entry dictionaries in byte order of their keys
// (indexes into kProfileFields); "iNum" sorts after them all.
constexpr int kEntryOrder[] = {3, 1, 0, 5, 2, 4};

// About 470 kB for three lists of short names; one allocation.
constexpr size_t kTypicalFileBytes = 512 * 1024;

// Holds no text of its own: the string passed in must outlive it.
class Text {
 public:
  explicit Text(std::string* out) : out_(out) {}

  void raw(std::string_view s) { out_->append(s); }
  void tabs(int n) { out_->append(static_cast<size_t>(n), '\t'); }
  // Keys go out unescaped, unlike string values, so they must contain no markup characters.
  void key(int depth, std::string_view k) {
    tabs(depth);
    raw("<key>");
    raw(k);
    raw("</key>\n");
  }
  // "<field key>NNNN".
  void entryKey(int depth, std::string_view stem, int slot) {
    tabs(depth);
    raw("<key>");
    raw(stem);
    char digits[kEntryKeyDigits];
    // Filled from the right: slot 37 gives 7, 3, 0, 0 and reads "0037". A slot above 9999 would
    // lose its leading digits.
    for (int i = kEntryKeyDigits - 1; i >= 0; --i) {
      digits[i] = static_cast<char>('0' + slot % 10);
      slot /= 10;
    }
    raw(std::string_view(digits, kEntryKeyDigits));
    raw("</key>\n");
  }
  void integer(int depth, int32_t value) {
    tabs(depth);
    raw("<integer>");
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    raw(std::string_view(digits, static_cast<size_t>(end - digits)));
    raw("</integer>\n");
  }
  void string(int depth, std::string_view text) {
    tabs(depth);
    raw("<string>");
    escaped(text);
    raw("</string>\n");
  }

 private:
  // Copies unchanged runs whole: "A&B" appends "A", then the entity, then the tail "B". Bytes of
  // multi-byte UTF-8 characters never equal these three ASCII characters.
  void escaped(std::string_view text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      std::string_view entity;
      switch (text[i]) {
        case '&':
          entity = "&amp;";
          break;
        case '<':
          entity = "&lt;";
          break;
        case '>':
          entity = "&gt;";
          break;
        default:
          continue;
      }
      raw(text.substr(start, i - start));
      raw(entity);
      start = i + 1;
    }
    raw(text.substr(start));
  }

  std::string* out_;
};

// The opening tag waits for the first entry, so a name field without one valid name becomes an
// empty dictionary, keeping the key present. Number fields write every slot, used or not.
void writeEntryDictionary(Text* t, const ProfileList& list, const ProfileField& field) {
  constexpr int kDepth = 3;
  const std::string_view stem = field.key;
  std::string scratch;
  bool any = false;
  for (int slot = 0; slot < kProfileSlots; ++slot) {
    const ProfileItem& item = list.litem[slot];
    if (field.number) {
      if (!any) t->raw("\t\t<dict>\n");
      any = true;
      t->entryKey(kDepth, stem, slot);
      t->integer(kDepth, field.number(item));
      continue;
    }
    // A name fills at most its field, terminated or not.
    const char* name = item.*field.name;
    const std::string_view text(name, strnlen(name, kProfileNameBytes));
    // Invalid UTF-8 would spoil the whole XML file, so only this slot's entry is left out; later
    // slots keep their numbers.
    if (!isValidUtf8(text)) continue;
    if (!any) t->raw("\t\t<dict>\n");
    any = true;
    t->entryKey(kDepth, stem, slot);
    t->string(kDepth, storableName(text, &scratch));
  }
  t->raw(any ? "\t\t</dict>\n" : "\t\t<dict/>\n");
}

void writeClassDictionary(Text* t, const ProfileList& list) {
  t->raw("\t<dict>\n");
  for (int f : kEntryOrder) {
    t->key(2, kProfileFields[f].key);
    writeEntryDictionary(t, list, kProfileFields[f]);
  }
  // The count is written as it stands, without comparing it to the entries.
  t->key(2, kCountKey);
  t->integer(2, list.iNum);
  t->raw("\t</dict>\n");
}

}  // namespace

// The array is indexed by class number, and all its pointers must be non-null.
std::string profileFileText(const ProfileList* const lists[kClassCount]) {
  std::string out;
  out.reserve(kTypicalFileBytes);
  Text t(&out);
  t.raw(kHeader);
  for (const std::optional<ListClass>& entry : kTopOrder) {
    if (!entry) {
      t.key(1, cPlistVersionKey);
      t.integer(1, kPlistVersion);
      continue;
    }
    t.key(1, kProfileClassKeys[listClassNumber(*entry)]);
    writeClassDictionary(&t, *lists[listClassNumber(*entry)]);
  }
  t.raw(kFooter);
  return out;
}

}  // namespace ZR_NS
