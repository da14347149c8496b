#include "platform/os/property_list.h"

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/os/files.h"
#include "platform/os/plist_nesting.h"
#include "platform/os/utf8_text.h"

namespace ZR_NS::platform {

namespace {

// Owns one plist node tree.
struct PlistNode {
  plist_t node = nullptr;
  PlistNode() = default;
  explicit PlistNode(plist_t n) : node(n) {}
  ~PlistNode() {
    if (node) plist_free(node);
  }
  // A copy would free the same tree a second time.
  PlistNode(const PlistNode&) = delete;
  PlistNode& operator=(const PlistNode&) = delete;
  plist_t release() {
    plist_t n = node;
    node = nullptr;
    return n;
  }
};

// Frees a string that libplist allocated.
struct PlistString {
  char* text = nullptr;
  ~PlistString() {
    if (text) free(text);
  }
};

ValueRef fromNode(plist_t node, int depth) {
  // The root has depth 0, so levels 0 to 256 are converted and a deeper value becomes null, which
  // its container then leaves out.
  if (!node || depth > 256) return nullptr;
  switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
      // Not plist_get_string_val: it asserts (and so aborts the host) on a
      // string holding a zero byte, which a damaged file can carry.
      uint64_t length = 0;
      // The pointer leads into the node and is not freed here; the bytes are copied by length, so
      // a zero byte inside the string survives.
      const char* text = plist_get_string_ptr(node, &length);
      return Value::string(text ? std::string(text, static_cast<size_t>(length)) : std::string());
    }
    case PLIST_UINT: {
      uint64_t v = 0;
      plist_get_uint_val(node, &v);
      // Negative values come back as their two's complement.
      return Value::integer(static_cast<int64_t>(v));
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      return Value::real(d);
    }
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return Value::boolean(b != 0);
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      uint64_t length = 0;
      plist_get_data_val(node, &bytes, &length);
      // libplist hands out an allocated copy of the data, which must be freed once the vector has
      // its own.
      std::vector<uint8_t> data(bytes, bytes + length);
      free(bytes);
      return Value::data(std::move(data));
    }
    case PLIST_ARRAY: {
      ValueRef array = Value::array();
      uint32_t n = plist_array_get_size(node);
      for (uint32_t i = 0; i < n; ++i) {
        ValueRef item = fromNode(plist_array_get_item(node, i), depth + 1);
        // A type without a case above, such as a date, comes back null and is skipped; the items
        // after it then move down by one index.
        if (item) array->append(item);
      }
      return array;
    }
    case PLIST_DICT: {
      ValueRef dict = Value::dictionary();
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      if (!it) return dict;
      while (true) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        // A null key marks the end of the dictionary. Each key is allocated for the caller and
        // freed below, while item still belongs to the tree.
        if (!key) break;
        ValueRef v = fromNode(item, depth + 1);
        if (v) dict->set(key, v);
        free(key);
      }
      free(it);
      return dict;
    }
    default:
      return nullptr;
  }
}

plist_t toNode(const ValueRef& v, int depth) {
  if (!v || depth > 256) return nullptr;
  switch (v->type()) {
    case Value::Type::String:
      return plist_new_string(xmlCarriableUtf8(v->stringValue()).c_str());
    case Value::Type::Integer:
      return plist_new_uint(static_cast<uint64_t>(v->integerValue()));
    case Value::Type::Real:
      return plist_new_real(v->realValue());
    case Value::Type::Boolean:
      return plist_new_bool(v->boolValue() ? 1 : 0);
    case Value::Type::Data: {
      const auto& d = v->dataValue();
      return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
    }
    case Value::Type::Array: {
      plist_t array = plist_new_array();
      for (const auto& item : v->items()) {
        plist_t child = toNode(item, depth + 1);
        if (child) plist_array_append_item(array, child);
      }
      return array;
    }
    case Value::Type::Dictionary: {
      plist_t dict = plist_new_dict();
      for (const auto& [key, item] : v->entries()) {
        plist_t child = toNode(item, depth + 1);
        if (child) plist_dict_set_item(dict, xmlCarriableUtf8(key).c_str(), child);
      }
      return dict;
    }
  }
  return nullptr;
}

}  // namespace

ValueRef parsePropertyList(const std::vector<uint8_t>& bytes) {
  // libplist takes 32-bit lengths; this bound keeps the casts below from cutting the size.
  if (bytes.empty() || bytes.size() > 0x7fffffff) return nullptr;
  if (!propertyListSafeToParse(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    return nullptr;
  }
  PlistNode root;
  const char* data = reinterpret_cast<const char*>(bytes.data());
  // A binary list starts with "bplist" and two version characters, eight bytes in all; anything
  // else goes to the XML parser.
  if (bytes.size() >= 8 && std::equal(bytes.begin(), bytes.begin() + 6, "bplist")) {
    plist_from_bin(data, static_cast<uint32_t>(bytes.size()), &root.node);
  } else {
    plist_from_xml(data, static_cast<uint32_t>(bytes.size()), &root.node);
  }
  // The values are copies, so they stay usable after root frees the nodes on return.
  return fromNode(root.node, 0);
}

std::string serializePropertyList(const ValueRef& v) {
  PlistNode root(toNode(v, 0));
  if (!root.node) return {};
  PlistString xml;
  uint32_t length = 0;
  plist_to_xml(root.node, &xml.text, &length);
  if (!xml.text) return {};
  // A carriage return in a text would be read back as a line feed: written
  // as a reference. libplist puts none anywhere else.
  std::string out;
  out.reserve(length);
  for (const char c : std::string_view(xml.text, length)) {
    if (c == '\r') {
      out.append("&#13;");
    } else {
      out.push_back(c);
    }
  }
  return out;
}

ValueRef withCarriableText(const ValueRef& v) {
  if (!v) return v;
  switch (v->type()) {
    case Value::Type::String:
      return Value::string(xmlCarriableUtf8(v->stringValue()));
    case Value::Type::Array: {
      ValueRef array = Value::array();
      for (const auto& item : v->items()) array->append(withCarriableText(item));
      return array;
    }
    case Value::Type::Dictionary: {
      ValueRef dict = Value::dictionary();
      for (const auto& [key, item] : v->entries()) {
        dict->set(xmlCarriableUtf8(key), withCarriableText(item));
      }
      return dict;
    }
    default:
      return v;
  }
}

ValueRef readPropertyListFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!readRegularFile(path, &bytes)) return nullptr;
  return parsePropertyList(bytes);
}

bool writePropertyListFile(const std::string& path, const ValueRef& v) {
  std::string xml = serializePropertyList(v);
  // An empty text means that serialising failed; testing it first keeps the old file from being
  // replaced by an empty one.
  return !xml.empty() && replaceFileContents(path, xml);
}

}  // namespace ZR_NS::platform
