/*
 * Builds, reads, changes, compares, copies and prints tagged values: type_ says which storage
 * field counts, and a factory fills just that one. The getters and mutators here test the tag
 * first, so a call on the wrong type gives a neutral answer or does nothing. Arrays and
 * dictionaries hold shared pointers to further values, so deepCopy, equals and toJson walk the
 * tree by calling themselves, each with a branch for null children.
 */
#include "platform/values.h"

#include <cstdio>

namespace ZR_NS::platform {

namespace {
// The getters return references, so the neutral answer for a wrong type needs an object that
// outlives the call.
const std::string kEmptyString;
const std::vector<uint8_t> kEmptyData;
}  // namespace

ValueRef Value::string(std::string utf8) {
  // The constructor is private, which std::make_shared could not reach; hence the plain new here
  // and in the other factories.
  ValueRef v(new Value(Type::String));
  v->string_ = std::move(utf8);
  return v;
}
ValueRef Value::integer(int64_t i) {
  ValueRef v(new Value(Type::Integer));
  v->integer_ = i;
  return v;
}
ValueRef Value::real(double d) {
  ValueRef v(new Value(Type::Real));
  v->real_ = d;
  return v;
}
ValueRef Value::boolean(bool b) {
  ValueRef v(new Value(Type::Boolean));
  v->bool_ = b;
  return v;
}
ValueRef Value::data(std::vector<uint8_t> bytes) {
  ValueRef v(new Value(Type::Data));
  v->data_ = std::move(bytes);
  return v;
}
ValueRef Value::array(ArrayStorage items) {
  ValueRef v(new Value(Type::Array));
  v->array_ = std::move(items);
  return v;
}
ValueRef Value::dictionary(DictionaryStorage items) {
  ValueRef v(new Value(Type::Dictionary));
  v->dict_ = std::move(items);
  return v;
}

const std::string& Value::stringValue() const {
  return type_ == Type::String ? string_ : kEmptyString;
}

int64_t Value::integerValue() const {
  switch (type_) {
    case Type::Integer:
      return integer_;
    case Type::Real:
      // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
      return static_cast<int64_t>(real_);
    case Type::Boolean:
      return bool_ ? 1 : 0;
    default:
      return 0;
  }
}

double Value::realValue() const {
  switch (type_) {
    case Type::Integer:
      return static_cast<double>(integer_);
    case Type::Real:
      return real_;
    case Type::Boolean:
      return bool_ ? 1 : 0;
    default:
      return 0;
  }
}

bool Value::boolValue() const {
  // The second test is for fractions: 0.5 truncates to 0 in integerValue, yet counts as true.
  // Strings, data and containers are false whatever they hold.
  return integerValue() != 0 || (type_ == Type::Real && real_ != 0);
}

const std::vector<uint8_t>& Value::dataValue() const {
  return type_ == Type::Data ? data_ : kEmptyData;
}

void Value::append(ValueRef v) {
  if (type_ == Type::Array) array_.push_back(std::move(v));
}

// Null stands for a wrong type, a missing key or a null stored under the key; contains tells the
// last two apart.
ValueRef Value::get(const std::string& key) const {
  if (type_ != Type::Dictionary) return nullptr;
  auto it = dict_.find(key);
  return it == dict_.end() ? nullptr : it->second;
}

bool Value::contains(const std::string& key) const {
  return type_ == Type::Dictionary && dict_.count(key) != 0;
}

void Value::set(const std::string& key, ValueRef v) {
  if (type_ != Type::Dictionary) return;
  // A null value removes the key, so set never leaves a null entry; one can still come in through
  // the storage given to dictionary().
  if (!v) {
    dict_.erase(key);
    return;
  }
  dict_[key] = std::move(v);
}

void Value::remove(const std::string& key) {
  if (type_ == Type::Dictionary) dict_.erase(key);
}

size_t Value::count() const {
  if (type_ == Type::Dictionary) return dict_.size();
  if (type_ == Type::Array) return array_.size();
  return 0;
}

ValueRef Value::deepCopy() const {
  // The copy constructor copies only the pointers of children, so at this point both values share
  // them. The two loops then put a deep copy in place of each child, and nulls stay null.
  ValueRef v(new Value(*this));
  for (auto& item : v->array_) item = item ? item->deepCopy() : nullptr;
  for (auto& [key, item] : v->dict_) item = item ? item->deepCopy() : nullptr;
  return v;
}

bool Value::equals(const Value& o) const {
  // Types must match exactly: integer 1 and real 1.0 are not equal, although their number getters
  // agree.
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::String:
      return string_ == o.string_;
    case Type::Integer:
      return integer_ == o.integer_;
    case Type::Real:
      return real_ == o.real_;
    case Type::Boolean:
      return bool_ == o.bool_;
    case Type::Data:
      return data_ == o.data_;
    case Type::Array:
      if (array_.size() != o.array_.size()) return false;
      for (size_t i = 0; i < array_.size(); ++i) {
        if (!array_[i] || !o.array_[i]) {
          // At least one side is null here, so comparing the pointers succeeds only when both are.
          if (array_[i] != o.array_[i]) return false;
        } else if (!array_[i]->equals(*o.array_[i])) {
          return false;
        }
      }
      return true;
    case Type::Dictionary:
      // With equal sizes, finding each key of this side in the other proves the key sets the same;
      // no second pass is needed.
      if (dict_.size() != o.dict_.size()) return false;
      for (const auto& [key, item] : dict_) {
        auto it = o.dict_.find(key);
        if (it == o.dict_.end()) return false;
        if (!item || !it->second) {
          if (item != it->second) return false;
        } else if (!item->equals(*it->second)) {
          return false;
        }
      }
      return true;
  }
  return false;
}

bool isValid(const ValueRef& v, Value::Type t) {
  return v && v->type() == t;
}

std::string jsonQuote(const std::string& s) {
  std::string out = "\"";
  // The bytes must be unsigned: where char is signed, UTF-8 bytes from 0x80 up would be negative,
  // pass the test for below 0x20 and be escaped as control characters.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string toJson(const ValueRef& v) {
  if (!v) return "null";
  switch (v->type()) {
    case Value::Type::String:
      return jsonQuote(v->stringValue());
    case Value::Type::Integer:
      return std::to_string(v->integerValue());
    case Value::Type::Real: {
      char buf[32];
      // Seventeen significant digits bring any finite double back exactly, at the price of texts
      // such as 0.10000000000000001 for 0.1. A whole real prints without a point, so 2.0 reads
      // like the integer 2.
      std::snprintf(buf, sizeof buf, "%.17g", v->realValue());
      return buf;
    }
    case Value::Type::Boolean:
      return v->boolValue() ? "true" : "false";
    case Value::Type::Data: {
      static const char* hex = "0123456789abcdef";
      std::string s;
      for (uint8_t b : v->dataValue()) {
        // High half first: the byte 0x2f gives "2f".
        s += hex[b >> 4];
        s += hex[b & 15];
      }
      return jsonQuote(s);
    }
    case Value::Type::Array: {
      std::string s = "[";
      bool first = true;
      for (const auto& item : v->items()) {
        if (!first) s += ",";
        first = false;
        s += toJson(item);
      }
      return s + "]";
    }
    case Value::Type::Dictionary: {
      std::string s = "{";
      bool first = true;
      for (const auto& [key, item] : v->entries()) {
        if (!first) s += ",";
        first = false;
        s += jsonQuote(key) + ":" + toJson(item);
      }
      return s + "}";
    }
  }
  return "null";
}

}  // namespace ZR_NS::platform
