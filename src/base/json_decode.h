// Strict decoding of received JSON values into argument and record types. Nothing is
// converted between JSON kinds and no number is truncated or wrapped; every failure is one
// message of the forms "invalid type: ...", "invalid value: ...", "invalid length ...",
// "missing field `...`".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace quillspire_lib::json_decode {

// "null", "boolean `true`", "integer `5`", "floating point `2.5`", "string \"x\"",
// "sequence", "map".
std::string describe(const Json& value);
std::string type_message(const Json& value, std::string_view expected);
std::string value_message(const Json& value, std::string_view expected);
std::string length_message(std::size_t length, std::string_view expected);
std::string missing_field_message(std::string_view key);

template <class T>
struct Decoder;

template <>
struct Decoder<int32_t> {
  static Result<int32_t> decode(const Json& value);
};
template <>
struct Decoder<uint64_t> {
  static Result<uint64_t> decode(const Json& value);
};
template <>
struct Decoder<double> {
  static Result<double> decode(const Json& value);
};
template <>
struct Decoder<bool> {
  static Result<bool> decode(const Json& value);
};
template <>
struct Decoder<std::string> {
  static Result<std::string> decode(const Json& value);
};

template <class T>
struct Decoder<std::optional<T>> {
  static Result<std::optional<T>> decode(const Json& value) {
    if (value.is_null()) return std::optional<T>{};
    auto inner = Decoder<T>::decode(value);
    if (!inner) return inner.take_error();
    return std::optional<T>(std::move(inner).value());
  }
};

template <class T>
struct Decoder<std::vector<T>> {
  static Result<std::vector<T>> decode(const Json& value) {
    if (!value.is_array()) return err(type_message(value, "a sequence"));
    std::vector<T> out;
    out.reserve(value.size());
    for (const auto& element : value) {
      auto item = Decoder<T>::decode(element);
      if (!item) return item.take_error();
      out.push_back(std::move(item).value());
    }
    return out;
  }
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// One field of a record: its JSON key and its member. An optional field marked
// `OmitWhenAbsent` is left out of a sent record while it holds nothing, instead of sent as null.
template <class Record, class Member, bool OmitWhenAbsent = false>
struct Field {
  std::string_view key;
  Member Record::*member;
  static constexpr bool required = !IsOptional<Member>::value;
  static constexpr bool omit_when_absent = OmitWhenAbsent;
  static_assert(!OmitWhenAbsent || IsOptional<Member>::value);
};

// A record decoder is declared by specialising RecordFields<R> with
//   static constexpr std::string_view name = "ChatMessage";
//   static constexpr auto fields = std::make_tuple(Field<...>{...}, ...);
template <class Record>
struct RecordFields;

template <class Record>
Result<Record> decode_record(const Json& value) {
  using Fields = RecordFields<Record>;
  constexpr std::size_t count = std::tuple_size_v<std::decay_t<decltype(Fields::fields)>>;
  const std::string expectation = "struct " + std::string(Fields::name);
  Record out{};
  std::optional<std::string> failure;

  auto decode_into = [&](const auto& field, const Json& element) {
    using Member = std::decay_t<decltype(out.*(field.member))>;
    auto decoded = Decoder<Member>::decode(element);
    if (!decoded) {
      failure = decoded.error();
      return;
    }
    out.*(field.member) = std::move(decoded).value();
  };

  if (value.is_object()) {
    std::array<bool, count> seen{};
    // Keys are visited in ascending byte order; unknown keys are skipped unexamined.
    for (auto it = value.begin(); it != value.end() && !failure; ++it) {
      std::size_t index = 0;
      std::apply(
          [&](const auto&... field) {
            bool matched = false;
            (
                [&] {
                  if (!matched && it.key() == field.key) {
                    matched = true;
                    seen[index] = true;
                    decode_into(field, it.value());
                  }
                  ++index;
                }(),
                ...);
          },
          Fields::fields);
    }
    if (failure) return err(*failure);
    std::optional<std::string> missing;
    std::size_t index = 0;
    std::apply(
        [&](const auto&... field) {
          (
              [&] {
                if (!missing && field.required && !seen[index]) missing = std::string(field.key);
                ++index;
              }(),
              ...);
        },
        Fields::fields);
    if (missing) return err(missing_field_message(*missing));
    return out;
  }

  if (value.is_array()) {
    if (value.size() < count) {
      return err(length_message(value.size(),
                                expectation + " with " + std::to_string(count) + " elements"));
    }
    std::size_t index = 0;
    std::apply(
        [&](const auto&... field) {
          (
              [&] {
                if (!failure) decode_into(field, value[index]);
                ++index;
              }(),
              ...);
        },
        Fields::fields);
    if (failure) return err(*failure);
    if (value.size() > count) {
      return err(length_message(value.size(), "fewer elements in array"));
    }
    return out;
  }

  return err(type_message(value, expectation));
}

}  // namespace quillspire_lib::json_decode
