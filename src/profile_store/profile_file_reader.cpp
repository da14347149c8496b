#include "profile_store/profile_file_reader.h"

#include <bitset>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/plist_nesting.h"
#include "platform/os/property_list.h"
#include "platform/os/xml_reader.h"
#include "platform/values.h"
#include "profile_store/name_text.h"
#include "profile_store/utf8_text.h"

namespace ZR_NS {

struct ProfileFileContents::Class {
  bool present = false;
  bool entries[kProfileFieldCount] = {};
  bool countPresent = false;
  int32_t count = 0;
  // An entry key the slots cannot hold (a slot past 499, a number of other
  // than four digits): the file holds more than the reader takes.
  bool entryLeftOut = false;
  // The fields read, and which of them the file holds.
  ProfileList values;
  std::bitset<kProfileSlots> held[kProfileFieldCount];
};

namespace {

// Element names of the property-list format.
enum class Element { Plist, Dict, Array, Key, String, Integer, Real, True, False, Data, Date };

struct ElementName {
  std::string_view name;
  Element element;
};
constexpr ElementName kElementNames[] = {
    {"plist", Element::Plist}, {"dict", Element::Dict},     {"array", Element::Array},
    {"key", Element::Key},     {"string", Element::String}, {"integer", Element::Integer},
    {"real", Element::Real},   {"true", Element::True},     {"false", Element::False},
    {"data", Element::Data},   {"date", Element::Date},
};

bool elementNamed(std::string_view name, Element* out) {
  for (const ElementName& e : kElementNames) {
    if (e.name == name) {
      *out = e.element;
      return true;
    }
  }
  return false;
}

bool isContainer(Element e) {
  return e == Element::Dict || e == Element::Array;
}

// Elements whose text is their value.
bool hasText(Element e) {
  return e == Element::Key || e == Element::String || e == Element::Integer || e == Element::Real ||
         e == Element::Data || e == Element::Date;
}

bool isXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What a value in the file stands for, found from the keys above it.
enum class Target { None, Top, ClassDict, EntryDict, Count, Cell };

struct Frame {
  Element element;
  Target target;  // of this element as a value
  Target inside;  // what the keys of this dictionary can name
  // Where the value belongs; looked at only when target says it names one.
  int8_t classIndex;
  int8_t field;
  int16_t slot;
  bool keyPending;  // a dictionary's key waits for its value
};

// The slot of an entry key "<field key>NNNN"; -1 for another key.
int entrySlot(std::string_view key, std::string_view fieldKey) {
  const size_t stem = fieldKey.size();
  if (key.size() != stem + kEntryKeyDigits || key.compare(0, stem, fieldKey) != 0) return -1;
  int slot = 0;
  for (size_t i = stem; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return -1;
    slot = slot * 10 + (key[i] - '0');
  }
  return slot < kProfileSlots ? slot : -1;
}

// True for a key of the field's form whose number no slot carries
// ("InMenu0500", "InMenu00001").
bool leftOutEntryKey(std::string_view key, std::string_view fieldKey) {
  if (key.size() <= fieldKey.size() || key.compare(0, fieldKey.size(), fieldKey) != 0) return false;
  for (size_t i = fieldKey.size(); i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return false;
  }
  return entrySlot(key, fieldKey) < 0;
}

// Integers are read as the property-list library has always read them: an
// optional minus, then a number in C notation (decimal, 0x hexadecimal,
// leading-zero octal), wrapping to 64 bits.
uint64_t fileInteger(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  const uint64_t magnitude = std::strtoull(text.c_str() + (negative ? 1 : 0), nullptr, 0);
  return negative ? uint64_t{0} - magnitude : magnitude;
}

// Reals in the C locale's notation whatever the process's locale.
double fileReal(const std::string& text) {
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  while (begin < end && isXmlSpace(*begin)) ++begin;
  if (begin < end && *begin == '+') ++begin;
  double value = 0;
  std::from_chars(begin, end, value);
  return value;
}

class SchemaReader : public platform::XmlHandler {
 public:
  using Class = ProfileFileContents::Class;

  SchemaReader(Class* classes, bool* topIsDictionary)
      : classes_(classes), topIsDictionary_(topIsDictionary) {
    frames_.reserve(8);
    // Measured once: every key of the file is compared with them.
    for (int f = 0; f < kProfileFieldCount; ++f) fieldKeys_[f] = kProfileFields[f].key;
  }

  bool startElement(std::string_view name) override {
    Element element;
    if (!elementNamed(name, &element)) return false;
    if (frames_.empty()) return startRoot(element);
    Frame& parent = frames_.back();
    if (!isContainer(parent.element) && parent.element != Element::Plist) return false;
    if (element == Element::Plist) return false;

    Frame frame{element, Target::None, Target::None, parent.classIndex, parent.field, 0, false};
    if (parent.element == Element::Dict) {
      if (element == Element::Key) {
        if (parent.keyPending) return false;
        frame.target = Target::None;
      } else {
        // A value without a key before it.
        if (!parent.keyPending) return false;
        parent.keyPending = false;
        frame.target = pendingTarget_;
        frame.classIndex = pendingClass_;
        frame.field = pendingField_;
        frame.slot = pendingSlot_;
      }
    } else if (element == Element::Key) {
      return false;
    } else if (parent.element == Element::Plist) {
      // The first value is the list; any later one is not looked at.
      frame.target = rootSeen_ ? Target::None : Target::Top;
      rootSeen_ = true;
    }
    startValue(&frame);
    frames_.push_back(frame);
    text_.clear();
    return true;
  }

  bool endElement() override {
    if (frames_.empty()) return false;
    Frame frame = frames_.back();
    frames_.pop_back();
    if (frame.element == Element::Key) {
      takeKey();
    } else if (!isContainer(frame.element) && frame.element != Element::Plist) {
      endLeaf(frame);
    }
    return true;
  }

  bool text(std::string_view piece) override {
    if (frames_.empty()) return false;
    const Frame& frame = frames_.back();
    if (hasText(frame.element)) {
      text_.append(piece);
      return true;
    }
    if (frame.element == Element::True || frame.element == Element::False) return true;
    // Containers hold elements only.
    for (char c : piece) {
      if (!isXmlSpace(c)) return false;
    }
    return true;
  }

 private:
  bool startRoot(Element element) {
    Frame frame{element, Target::Top, Target::None, 0, 0, 0, false};
    if (element == Element::Plist) {
      frame.target = Target::None;
    } else if (element == Element::Key) {
      return false;
    }
    startValue(&frame);
    frames_.push_back(frame);
    text_.clear();
    return true;
  }

  // A dictionary takes the place of what its key named before (the last of
  // equal keys holds); anything else there is of the wrong type.
  void startValue(Frame* frame) {
    const bool dict = frame->element == Element::Dict;
    switch (frame->target) {
      case Target::Top:
        *topIsDictionary_ = dict;
        if (dict) frame->inside = Target::ClassDict;
        break;
      case Target::ClassDict: {
        Class& c = classes_[frame->classIndex];
        c.present = dict;
        c.countPresent = false;
        c.entryLeftOut = false;
        for (int f = 0; f < kProfileFieldCount; ++f) {
          c.entries[f] = false;
          c.held[f].reset();
        }
        if (dict) frame->inside = Target::EntryDict;
        break;
      }
      case Target::EntryDict: {
        Class& c = classes_[frame->classIndex];
        c.entries[frame->field] = dict;
        c.held[frame->field].reset();
        if (dict) frame->inside = Target::Cell;
        break;
      }
      case Target::Count:
        // A dictionary or array is no number; leaves are judged at their end.
        if (isContainer(frame->element)) classes_[frame->classIndex].countPresent = false;
        break;
      case Target::Cell:
        if (isContainer(frame->element)) {
          classes_[frame->classIndex].held[frame->field][frame->slot] = false;
        }
        break;
      case Target::None:
        break;
    }
    if (!dict || frame->target == Target::None) frame->inside = Target::None;
  }

  // Works out what the value after this key stands for.
  void takeKey() {
    Frame& dict = frames_.back();
    dict.keyPending = true;
    pendingTarget_ = Target::None;
    pendingClass_ = dict.classIndex;
    pendingField_ = dict.field;
    pendingSlot_ = 0;
    switch (dict.inside) {
      case Target::ClassDict:
        for (int c = 0; c < kClassCount; ++c) {
          if (text_ == kProfileClassKeys[c]) {
            pendingTarget_ = Target::ClassDict;
            pendingClass_ = static_cast<int8_t>(c);
          }
        }
        break;
      case Target::EntryDict:
        if (text_ == kCountKey) pendingTarget_ = Target::Count;
        for (int f = 0; f < kProfileFieldCount; ++f) {
          if (text_ == fieldKeys_[f]) {
            pendingTarget_ = Target::EntryDict;
            pendingField_ = static_cast<int8_t>(f);
          }
        }
        break;
      case Target::Cell: {
        const int slot = entrySlot(text_, fieldKeys_[dict.field]);
        if (slot >= 0) {
          pendingTarget_ = Target::Cell;
          pendingSlot_ = static_cast<int16_t>(slot);
        } else if (leftOutEntryKey(text_, fieldKeys_[dict.field])) {
          classes_[dict.classIndex].entryLeftOut = true;
        }
        break;
      }
      default:
        break;
    }
  }

  // A number, when the leaf is one.
  bool leafNumber(const Frame& leaf, int32_t* out) const {
    if (leaf.element == Element::Integer) {
      *out = int32FromFileInteger(fileInteger(text_));
      return true;
    }
    return leaf.element == Element::Real && int32FromFileReal(fileReal(text_), out);
  }

  void endLeaf(const Frame& leaf) {
    switch (leaf.target) {
      case Target::Top:
        *topIsDictionary_ = false;
        break;
      case Target::ClassDict:
      case Target::EntryDict:
        // Already marked as missing when the leaf started.
        break;
      case Target::Count: {
        Class& c = classes_[leaf.classIndex];
        c.countPresent = leafNumber(leaf, &c.count);
        break;
      }
      case Target::Cell:
        storeCell(leaf);
        break;
      case Target::None:
        break;
    }
  }

  void storeCell(const Frame& leaf) {
    Class& c = classes_[leaf.classIndex];
    const ProfileField& field = kProfileFields[leaf.field];
    ProfileItem& item = c.values.litem[leaf.slot];
    bool held;
    if (field.number) {
      int32_t number = field.number(item);
      held = leafNumber(leaf, &number);
      field.setNumber(item, number);
    } else {
      held = leaf.element == Element::String;
      if (held) copyStoredName(text_, item.*field.name, kProfileNameBytes);
    }
    c.held[leaf.field][leaf.slot] = held;
  }

  Class* classes_;
  bool* topIsDictionary_;
  std::string_view fieldKeys_[kProfileFieldCount];
  std::vector<Frame> frames_;
  std::string text_;
  bool rootSeen_ = false;
  Target pendingTarget_ = Target::None;
  int8_t pendingClass_ = 0;
  int8_t pendingField_ = 0;
  int16_t pendingSlot_ = 0;
};

// Bytes XML cannot carry, in the text of a value, read as the old parser
// read them; the repaired bytes are made only for a file that expat
// refused. A zero byte ends any text there. A name that is not UTF-8
// becomes empty, as such a name reads as "", and loses control characters
// and U+FFFE, U+FFFF. A key that needs repair names nothing of the schema.
// In a number every such byte stops the number, except vertical tab and
// form feed, which lead a number as spaces do. Such bytes anywhere else
// (between elements, inside tags) or in a text that also holds an entity
// reference leave the file refused.
enum class TextKind { None, Name, Key, Number };

constexpr std::string_view kUnknownKey = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kNumberStop = 'z';

bool isCarriedControl(unsigned char c) {
  return c == '\t' || c == '\n' || c == '\r';
}

bool needsRepair(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && !isCarriedControl(c)) return true;
    if (c >= 0x80) return true;  // judged in full below
  }
  return false;
}

void appendRepairedName(std::string_view text, std::string* out) {
  if (!isValidUtf8(text)) return;
  std::string scratch;
  // Keeps tab, line feed and carriage return, which XML carries.
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (isCarriedControl(c)) {
      out->push_back(text[i++]);
      continue;
    }
    size_t end = i;
    while (end < text.size() && !isCarriedControl(static_cast<unsigned char>(text[end]))) ++end;
    out->append(storableName(text.substr(i, end - i), &scratch));
    i = end;
  }
}

void appendRepairedNumber(std::string_view text, std::string* out) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\v' || c == '\f') {
      out->push_back(' ');
    } else if ((c < 0x20 && !isCarriedControl(c)) || c >= 0x80) {
      out->push_back(kNumberStop);
    } else {
      out->push_back(ch);
    }
  }
}

void appendRepaired(TextKind kind, std::string_view text, std::string* out) {
  text = text.substr(0, text.find('\0'));
  switch (kind) {
    case TextKind::Name:
      appendRepairedName(text, out);
      break;
    case TextKind::Key:
      if (needsRepair(text)) {
        out->append(kUnknownKey);
      } else {
        out->append(text);
      }
      break;
    case TextKind::Number:
      appendRepairedNumber(text, out);
      break;
    case TextKind::None:
      break;
  }
}

// What the text after a tag is; comments, instructions and declarations
// leave it as it was.
TextKind textKindAfter(std::string_view tag, TextKind before) {
  if (tag.starts_with("<!") || tag.starts_with("<?")) return before;
  if (tag.starts_with("</") || tag.ends_with("/>")) return TextKind::None;
  size_t end = 1;
  while (end < tag.size() && !isXmlSpace(tag[end]) && tag[end] != '>') ++end;
  Element element;
  if (!elementNamed(tag.substr(1, end - 1), &element) || !hasText(element)) return TextKind::None;
  if (element == Element::String) return TextKind::Name;
  if (element == Element::Key) return TextKind::Key;
  return TextKind::Number;
}

// True when something had to be repaired; out then holds the repaired bytes.
bool repairTexts(std::string_view bytes, std::string* out) {
  bool changed = false;
  out->clear();
  out->reserve(bytes.size());
  TextKind kind = TextKind::None;
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t open = bytes.find('<', i);
    const std::string_view text = bytes.substr(i, open == std::string_view::npos ? open : open - i);
    // An entity reference in such a text is not judged here: refused.
    if (kind != TextKind::None && needsRepair(text) && text.find('&') == std::string_view::npos) {
      const size_t before = out->size();
      appendRepaired(kind, text, out);
      changed = changed || std::string_view(*out).substr(before) != text;
    } else {
      out->append(text);
    }
    if (open == std::string_view::npos) break;
    const size_t close = bytes.find('>', open);
    const size_t markupEnd = close == std::string_view::npos ? bytes.size() : close + 1;
    const std::string_view markup = bytes.substr(open, markupEnd - open);
    out->append(markup);
    kind = textKindAfter(markup, kind);
    i = markupEnd;
  }
  return changed;
}

constexpr std::string_view kBinaryMagic = "bplist";

bool isDictionaryValue(const platform::ValueRef& v) {
  return v && v->isDictionary();
}

// One class from libplist's tree, as the store read it before it had a
// reader of its own: every value looked up under its key.
void takeClassFromTree(const platform::ValueRef& classDict, ProfileFileContents::Class* c) {
  c->present = isDictionaryValue(classDict);
  if (!c->present) return;
  c->countPresent = int32FromFileValue(classDict->get(kCountKey), &c->count);
  for (int f = 0; f < kProfileFieldCount; ++f) {
    const ProfileField& field = kProfileFields[f];
    const platform::ValueRef entries = classDict->get(field.key);
    c->entries[f] = isDictionaryValue(entries);
    if (!c->entries[f]) continue;
    for (const auto& [key, value] : entries->entries()) {
      const int slot = entrySlot(key, field.key);
      if (slot < 0 && leftOutEntryKey(key, field.key)) c->entryLeftOut = true;
      if (slot < 0 || !value) continue;
      ProfileItem& item = c->values.litem[slot];
      bool held;
      if (field.number) {
        int32_t number = field.number(item);
        held = int32FromFileValue(value, &number);
        field.setNumber(item, number);
      } else {
        held = value->isString();
        if (held) copyStoredName(value->stringValue(), item.*field.name, kProfileNameBytes);
      }
      c->held[f][slot] = held;
    }
  }
}

}  // namespace

bool int32FromFileValue(const platform::ValueRef& value, int32_t* out) {
  if (!value || !value->isNumber()) return false;
  if (value->type() == platform::Value::Type::Real)
    return int32FromFileReal(value->realValue(), out);
  // Integers arrive as their 64-bit two's complement.
  *out = int32FromFileInteger(static_cast<uint64_t>(value->integerValue()));
  return true;
}

int32_t int32FromFileInteger(uint64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

bool int32FromFileReal(double value, int32_t* out) {
  // Out of range of a 64-bit integer the conversion has no value.
  if (!std::isfinite(value) || value <= -9.2e18 || value >= 9.2e18) return false;
  *out = int32FromFileInteger(static_cast<uint64_t>(static_cast<int64_t>(value)));
  return true;
}

ProfileFileContents::ProfileFileContents() : classes_(std::make_unique<Class[]>(kClassCount)) {}
ProfileFileContents::~ProfileFileContents() = default;

void ProfileFileContents::reset() {
  topIsDictionary_ = false;
  for (int c = 0; c < kClassCount; ++c) {
    Class& cls = classes_[c];
    cls.present = false;
    cls.countPresent = false;
    cls.entryLeftOut = false;
    for (int f = 0; f < kProfileFieldCount; ++f) {
      cls.entries[f] = false;
      cls.held[f].reset();
    }
  }
}

bool ProfileFileContents::read(const std::string& path) {
  std::vector<uint8_t> bytes;
  readError_ = 0;
  if (!platform::readRegularFile(path, &bytes)) {
    readError_ = errno;
    if (readError_ == 0) readError_ = kNotARegularFile;
    reset();
    return false;
  }
  return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool ProfileFileContents::parse(std::string_view bytes) {
  reset();
  readError_ = 0;
  if (!platform::propertyListSafeToParse(bytes)) return false;
  if (bytes.starts_with(kBinaryMagic)) return takeTree(bytes);
  platform::XmlResult result;
  {
    SchemaReader reader(classes_.get(), &topIsDictionary_);
    result = platform::readXml(bytes, &reader);
  }
  std::string repaired;
  if (result == platform::XmlResult::kNotWellFormed && repairTexts(bytes, &repaired)) {
    reset();
    SchemaReader reader(classes_.get(), &topIsDictionary_);
    result = platform::readXml(repaired, &reader);
  }
  if (result != platform::XmlResult::kRead || !topIsDictionary_) {
    reset();
    // XML that libplist reads and expat refuses (a character reference to
    // a control character, text after the end of the list) read as before.
    return takeTree(bytes);
  }
  return true;
}

bool ProfileFileContents::takeTree(std::string_view bytes) {
  const platform::ValueRef top =
      platform::parsePropertyList(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (!isDictionaryValue(top)) return false;
  topIsDictionary_ = true;
  for (int c = 0; c < kClassCount; ++c)
    takeClassFromTree(top->get(kProfileClassKeys[c]), &classes_[c]);
  return true;
}

bool ProfileFileContents::whole() const {
  if (!topIsDictionary_) return false;
  for (ListClass listClass : kListClasses) {
    if (!complete(listClass) || classes_[listClassNumber(listClass)].entryLeftOut) return false;
  }
  return true;
}

int ProfileFileContents::usedEntries() const {
  int used = 0;
  for (int c = 0; c < kClassCount; ++c) {
    const Class& cls = classes_[c];
    for (int slot = 0; slot < kProfileSlots; ++slot) {
      if (cls.held[kInMenuField][slot] && cls.values.litem[slot].iInMenu != kStateEmpty) ++used;
    }
  }
  return used;
}

bool ProfileFileContents::complete(ListClass classIndex) const {
  if (!isListClass(classIndex)) return false;
  const Class& c = classes_[listClassNumber(classIndex)];
  if (!c.present) return false;
  for (bool entry : c.entries) {
    if (!entry) return false;
  }
  return true;
}

namespace {

void copyField(const ProfileField& field, const ProfileItem& from, ProfileItem* to) {
  if (field.number) {
    field.setNumber(*to, field.number(from));
  } else {
    // Only the name and its zero: the rest of the field keeps its bytes,
    // as when the name is copied there straight from the file.
    const char* name = from.*field.name;
    std::memcpy(to->*field.name, name, std::strlen(name) + 1);
  }
}

}  // namespace

void ProfileFileContents::store(ListClass classIndex, ProfileList* list) const {
  const Class& c = classes_[listClassNumber(classIndex)];
  for (int slot = 0; slot < kProfileSlots; ++slot) {
    for (int f = 0; f < kProfileFieldCount; ++f) {
      if (c.held[f][slot]) copyField(kProfileFields[f], c.values.litem[slot], &list->litem[slot]);
    }
  }
  if (c.countPresent) list->iNum = c.count;
}

void ProfileFileContents::storeForDirectConnection(ListClass classIndex, ProfileList* list) const {
  const Class& c = classes_[listClassNumber(classIndex)];
  int out = 0;
  for (int slot = 0; slot < kProfileSlots; ++slot) {
    const ProfileItem& from = c.values.litem[slot];
    ProfileItem* item = &list->litem[out];
    if (c.held[kInMenuField][slot]) {
      if (from.iInMenu == kStateFoundHidden) continue;
      item->iInMenu = from.iInMenu == kStateFoundShown ? kStateUnconfirmedShown : from.iInMenu;
    }
    for (int f = 0; f < kProfileFieldCount; ++f) {
      if (f != kInMenuField && c.held[f][slot]) copyField(kProfileFields[f], from, item);
    }
    ++out;
  }
  if (c.countPresent) list->iNum = c.count;
}

}  // namespace ZR_NS
