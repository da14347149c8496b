#include "platform/os/plist_nesting.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ZR_NS::platform {

namespace {

constexpr std::string_view kBinaryMagic = "bplist";
constexpr std::string_view kCommentStart = "<!--";
constexpr std::string_view kCommentEnd = "-->";
constexpr std::string_view kCDataStart = "<![CDATA[";
constexpr std::string_view kCDataEnd = "]]>";
constexpr std::string_view kDeclarationStart = "<!";
constexpr std::string_view kInstructionStart = "<?";
constexpr std::string_view kEndTagStart = "</";
constexpr std::string_view kContainerNames[] = {"array", "dict"};
// Besides the containers, a path holds the <plist> element and one leaf.
constexpr size_t kOtherElementsOnAPath = 2;

constexpr bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isContainer(std::string_view name) {
  for (std::string_view container : kContainerNames) {
    if (name == container) return true;
  }
  return false;
}

// A tag's quotes must pair up the same way whether or not a parser reads
// quoted '>' as the end of the tag: every quoted value (in either kind of
// quote, as XML allows) closes before the first '>'.
bool quotesAreUnambiguous(std::string_view tag) {
  char quote = 0;
  for (char c : tag) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    }
  }
  return quote == 0;
}

std::string_view elementName(std::string_view tagBody) {
  size_t end = 0;
  while (end < tagBody.size() && !isBlank(tagBody[end]) && tagBody[end] != '/') ++end;
  return tagBody.substr(0, end);
}

bool xmlNestingWithinBound(std::string_view text) {
  // Names of the open elements; never longer than the bound allows.
  std::vector<std::string_view> open;
  size_t containers = 0;
  size_t at = 0;
  while ((at = text.find('<', at)) != std::string_view::npos) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with(kCommentStart) || rest.starts_with(kCDataStart)) {
      const std::string_view end = rest.starts_with(kCommentStart) ? kCommentEnd : kCDataEnd;
      const size_t close = text.find(end, at + 2);
      if (close == std::string_view::npos) return false;
      at = close + end.size();
      continue;
    }
    const size_t gt = text.find('>', at);
    if (gt == std::string_view::npos) return false;
    const std::string_view tag = text.substr(at, gt - at + 1);
    at = gt + 1;
    if (!quotesAreUnambiguous(tag)) return false;
    if (tag.starts_with(kInstructionStart)) {
      if (tag.size() < 4 || tag[tag.size() - 2] != '?') return false;
      continue;
    }
    if (tag.starts_with(kDeclarationStart)) {
      // A DOCTYPE's internal subset could hide markup from one reader.
      if (tag.find('[') != std::string_view::npos) return false;
      continue;
    }
    if (tag.starts_with(kEndTagStart)) {
      std::string_view name = tag.substr(2, tag.size() - 3);
      while (!name.empty() && isBlank(name.back())) name.remove_suffix(1);
      if (open.empty() || open.back() != name) return false;
      if (isContainer(name)) --containers;
      open.pop_back();
      continue;
    }
    const std::string_view name = elementName(tag.substr(1, tag.size() - 2));
    if (name.empty()) return false;
    const bool container = isContainer(name);
    if (container && containers + 1 > kMaxPropertyListNesting) return false;
    if (open.size() + 1 > kMaxPropertyListNesting + kOtherElementsOnAPath) return false;
    if (tag[tag.size() - 2] == '/') continue;
    open.push_back(name);
    if (container) ++containers;
  }
  return true;
}

// The binary form: a trailer names the offset table, which locates every
// object; containers refer to their members by object number.
class BinaryNesting {
 public:
  explicit BinaryNesting(std::string_view bytes) : bytes_(bytes) {}

  bool withinBound() {
    if (bytes_.size() < kHeaderBytes + kTrailerBytes) return false;
    const size_t trailer = bytes_.size() - kTrailerBytes;
    offsetSize_ = static_cast<uint8_t>(bytes_[trailer + 6]);
    refSize_ = static_cast<uint8_t>(bytes_[trailer + 7]);
    uint64_t count = 0, top = 0, table = 0;
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 ||
        !readNumber(trailer + 8, 8, &count) || !readNumber(trailer + 16, 8, &top) ||
        !readNumber(trailer + 24, 8, &table)) {
      return false;
    }
    // Each object takes at least one byte and one table entry.
    if (count == 0 || count > bytes_.size() || top >= count || table >= trailer ||
        (trailer - table) / offsetSize_ < count) {
      return false;
    }
    objectCount_ = count;
    tableOffset_ = table;
    seen_.assign(count, Seen::kNot);
    return treeWithinBound(top);
  }

  // After withinBound: the bytes, each zero character of a string that is
  // no dictionary key (libplist cuts such a string there) replaced by one
  // that reads as U+FFFD: 0xFF in a one-byte string (no UTF-8), U+FFFD in
  // a UTF-16 one. The objects keep their places and sizes.
  std::string zerosMarked() const {
    std::string out(bytes_);
    std::vector<bool> key(static_cast<size_t>(objectCount_), false);
    for (uint64_t object = 0; object < objectCount_; ++object) {
      uint8_t marker = 0;
      uint64_t count = 0, at = 0;
      if (seen_[object] != Seen::kContainer || !objectHeader(object, &marker, &count, &at) ||
          (marker >> 4) != 0xD) {
        continue;
      }
      for (uint64_t i = 0; i < count; ++i) {
        uint64_t member = 0;
        if (readNumber(at + i * refSize_, refSize_, &member) && member < objectCount_) {
          key[member] = true;
        }
      }
    }
    for (uint64_t object = 0; object < objectCount_; ++object) {
      uint8_t marker = 0;
      uint64_t length = 0, body = 0;
      if (seen_[object] != Seen::kScalar || key[object] ||
          !objectHeader(object, &marker, &length, &body) || body > out.size()) {
        continue;
      }
      const uint64_t room = out.size() - body;
      if ((marker >> 4) == 0x5 && length <= room) {
        for (uint64_t i = 0; i < length; ++i) {
          if (out[body + i] == '\0') out[body + i] = '\xFF';
        }
      } else if ((marker >> 4) == 0x6 && length <= room / 2) {
        for (uint64_t i = 0; i < length; ++i) {
          if (out[body + 2 * i] == '\0' && out[body + 2 * i + 1] == '\0') {
            out[body + 2 * i] = '\xFF';
            out[body + 2 * i + 1] = '\xFD';
          }
        }
      }
    }
    return out;
  }

 private:
  static constexpr size_t kHeaderBytes = 8;
  static constexpr size_t kTrailerBytes = 32;
  enum class Seen : uint8_t { kNot, kScalar, kOpenContainer, kContainer };

  struct Frame {
    uint64_t object;
    std::vector<uint64_t> members;
    size_t next = 0;
  };

  bool readNumber(uint64_t at, size_t width, uint64_t* value) const {
    if (at > bytes_.size() || bytes_.size() - at < width) return false;
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v = (v << 8) | static_cast<uint8_t>(bytes_[at + i]);
    *value = v;
    return true;
  }

  // The members of a container object (keys and values of a dictionary);
  // false when the object cannot be read. A scalar has no members.
  bool membersOf(uint64_t object, std::vector<uint64_t>* members, bool* container) const {
    uint8_t marker = 0;
    uint64_t count = 0, at = 0;
    if (!objectHeader(object, &marker, &count, &at)) return false;
    const uint8_t type = marker >> 4;
    // Arrays, sets, ordered sets and dictionaries.
    *container = type == 0xA || type == 0xB || type == 0xC || type == 0xD;
    if (!*container) return true;
    const bool dictionary = type == 0xD;
    const uint64_t keys = dictionary ? count : 0;
    if (dictionary) {
      if (count > bytes_.size()) return false;
      count *= 2;
    }
    if (count > (bytes_.size() - std::min<uint64_t>(at, bytes_.size())) / refSize_) return false;
    members->resize(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
      if (!readNumber(at + i * refSize_, refSize_, &(*members)[i]) ||
          (*members)[i] >= objectCount_) {
        return false;
      }
      if (i < keys && !keyFitsLibrary((*members)[i])) return false;
    }
    return true;
  }

  // An object's marker, the count its marker gives (members, or a string's
  // characters) and where its body starts; false when they cannot be read.
  bool objectHeader(uint64_t object, uint8_t* marker, uint64_t* length, uint64_t* body) const {
    uint64_t offset = 0;
    if (!readNumber(tableOffset_ + object * offsetSize_, offsetSize_, &offset)) return false;
    if (offset < kHeaderBytes || offset >= bytes_.size()) return false;
    *marker = static_cast<uint8_t>(bytes_[offset]);
    *length = *marker & 0x0F;
    *body = offset + 1;
    if (*length != 0x0F) return true;
    if (*body >= bytes_.size()) return false;
    const uint8_t sizeMarker = static_cast<uint8_t>(bytes_[*body]);
    const size_t width = size_t{1} << (sizeMarker & 0x0F);
    if ((sizeMarker >> 4) != 0x1 || width > 8 || !readNumber(*body + 1, width, length)) {
      return false;
    }
    *body += 1 + width;
    return true;
  }

  // libplist asserts (and so ends the process) on a key whose UTF-16 text
  // holds U+0000; its one-byte keys are cut at the zero instead.
  bool keyFitsLibrary(uint64_t key) const {
    uint8_t marker = 0;
    uint64_t length = 0, body = 0;
    if (!objectHeader(key, &marker, &length, &body)) return false;
    if ((marker >> 4) != 0x6) return true;
    if (length > bytes_.size() / 2 || body > bytes_.size() || bytes_.size() - body < length * 2) {
      return false;
    }
    for (uint64_t i = 0; i < length; ++i) {
      if (bytes_[body + 2 * i] == 0 && bytes_[body + 2 * i + 1] == 0) return false;
    }
    return true;
  }

  // Depth-first without recursion, the path holding the open containers;
  // each object is read once. A container met a second time refuses: as a
  // path back to an open one it is a loop, and else libplist would copy it
  // for each place it is met, doubling the tree per level. Only scalars
  // may be shared.
  bool treeWithinBound(uint64_t top) {
    std::vector<Frame> path;
    if (!enter(top, &path)) return false;
    while (!path.empty()) {
      Frame& frame = path.back();
      if (frame.next == frame.members.size()) {
        seen_[frame.object] = Seen::kContainer;
        path.pop_back();
        continue;
      }
      const uint64_t member = frame.members[frame.next++];
      if (seen_[member] == Seen::kScalar) continue;
      if (seen_[member] != Seen::kNot || !enter(member, &path)) return false;
    }
    return true;
  }

  // Opens a frame for a container (a scalar is done at once); false when
  // the object is unreadable or lies too deep.
  bool enter(uint64_t object, std::vector<Frame>* path) {
    Frame frame{object, {}};
    bool container = false;
    if (!membersOf(object, &frame.members, &container)) return false;
    if (!container) {
      seen_[object] = Seen::kScalar;
      return true;
    }
    if (path->size() + 1 > kMaxPropertyListNesting) return false;
    seen_[object] = Seen::kOpenContainer;
    path->push_back(std::move(frame));
    return true;
  }

  std::string_view bytes_;
  uint8_t offsetSize_ = 0;
  uint8_t refSize_ = 0;
  uint64_t objectCount_ = 0;
  uint64_t tableOffset_ = 0;
  std::vector<Seen> seen_;
};

}  // namespace

bool propertyListSafeToParse(std::string_view bytes) {
  if (bytes.starts_with(kBinaryMagic)) return BinaryNesting(bytes).withinBound();
  return xmlNestingWithinBound(bytes);
}

std::string binaryStringZerosMarked(std::string_view bytes) {
  if (!bytes.starts_with(kBinaryMagic)) return std::string(bytes);
  BinaryNesting list(bytes);
  return list.withinBound() ? list.zerosMarked() : std::string(bytes);
}

}  // namespace ZR_NS::platform
