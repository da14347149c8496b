// Plain value types of the host: string, number, boolean, data, array and
// dictionary. Values are shared by reference (ValueRef), so a dictionary read
// from a store is the very object stored there and a change in place is seen
// by every later read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/names.h"

namespace ZR_NS::platform {

class Value;
using ValueRef = std::shared_ptr<Value>;

class Value {
 public:
  enum class Type { String, Integer, Real, Boolean, Data, Array, Dictionary };
  using ArrayStorage = std::vector<ValueRef>;
  using DictionaryStorage = std::map<std::string, ValueRef>;

  static ValueRef string(std::string utf8);
  static ValueRef integer(int64_t v);
  static ValueRef real(double v);
  static ValueRef boolean(bool v);
  static ValueRef data(std::vector<uint8_t> bytes);
  static ValueRef array(ArrayStorage items = {});
  static ValueRef dictionary(DictionaryStorage items = {});

  Type type() const { return type_; }
  bool isString() const { return type_ == Type::String; }
  bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
  bool isArray() const { return type_ == Type::Array; }
  bool isDictionary() const { return type_ == Type::Dictionary; }

  // Scalars. Each answers a neutral value for another type.
  const std::string& stringValue() const;  // UTF-8; "" unless a string
  int64_t integerValue() const;            // integer, truncated real, bool as 0/1
  double realValue() const;
  bool boolValue() const;
  const std::vector<uint8_t>& dataValue() const;

  // Array. Empty for other types; append ignores other types.
  const ArrayStorage& items() const { return array_; }
  ArrayStorage& items() { return array_; }
  void append(ValueRef v);

  // Dictionary. get answers the stored object itself, or null.
  const DictionaryStorage& entries() const { return dict_; }
  ValueRef get(const std::string& key) const;
  bool contains(const std::string& key) const;
  void set(const std::string& key, ValueRef v);
  void remove(const std::string& key);
  size_t count() const;

  // A copy that shares nothing with this value.
  ValueRef deepCopy() const;
  bool equals(const Value& other) const;

 private:
  explicit Value(Type t) : type_(t) {}
  Type type_;
  std::string string_;
  int64_t integer_ = 0;
  double real_ = 0;
  bool bool_ = false;
  std::vector<uint8_t> data_;
  ArrayStorage array_;
  DictionaryStorage dict_;
};

// True when v is non-null and of type t.
bool isValid(const ValueRef& v, Value::Type t);

// JSON text of a value, for the host's reports (keys sorted, no blanks).
std::string toJson(const ValueRef& v);
std::string jsonQuote(const std::string& s);

}  // namespace ZR_NS::platform
