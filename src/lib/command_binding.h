// Binds a typed command function to the generic calling convention of the command table:
// arguments are taken from the payload one at a time in declaration order, the first failure
// answers the argument error, and the typed result is encoded as the JSON answer.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/invocation.h"
#include "base/json_decode.h"
#include "base/note_json.h"
#include "base/records_json.h"

namespace quillspire_lib {

using CommandFn = std::function<Answer(AppHandle&, const Payload&, std::string_view command)>;

std::string argument_error(std::string_view command, std::string_view key,
                           const std::string& detail);

// Takes the argument `key` of type T for `command` (the shell's argument extraction).
template <class T>
Result<T> take_argument(const Payload& payload, std::string_view command, std::string_view key) {
  const std::string k(key);
  if (std::holds_alternative<RawBytes>(payload)) {
    return err(argument_error(command, key,
                              "command " + std::string(command) + " expected a value for key " + k +
                                  " but the IPC call used a bytes payload"));
  }
  const Json& object = std::get<Json>(payload);
  const Json* value = nullptr;
  if (object.is_object()) {
    auto it = object.find(k);
    if (it != object.end()) value = &*it;
  }
  if constexpr (json_decode::IsOptional<T>::value) {
    if (value == nullptr || value->is_null()) return T{};
  } else {
    if (value == nullptr) {
      return err(argument_error(command, key,
                                "command " + std::string(command) + " missing required key " + k));
    }
  }
  auto decoded = json_decode::Decoder<T>::decode(*value);
  if (!decoded) return err(argument_error(command, key, decoded.error()));
  return std::move(decoded).value();
}

template <class T>
Answer to_answer(Result<T> result) {
  if (!result) return result.take_error();
  return to_json_value(std::move(result).value());
}

inline Answer to_answer(Result<void> result) {
  if (!result) return result.take_error();
  return OJson(nullptr);
}

// An answer the command wrote itself (json_string.h's written_json) goes as it is.
inline Answer to_answer(Result<OJson> result) {
  return result;
}

// A list of notes is written into its text at once (a library's notes are megabytes).
inline Answer to_answer(Result<std::vector<Note>> result) {
  if (!result) return result.take_error();
  return note_list_json(result.value());
}

template <class R, class... A>
CommandFn bind_command(R (*fn)(AppHandle&, A...), std::array<std::string_view, sizeof...(A)> keys) {
  return [fn, keys](AppHandle& app, const Payload& payload, std::string_view command) -> Answer {
    std::tuple<std::optional<std::decay_t<A>>...> values;
    std::optional<Error> failure;
    auto take_all = [&]<std::size_t... I>(std::index_sequence<I...>) {
      // The fold stops at the first argument that fails.
      [[maybe_unused]] const bool all_taken =
          (([&] {
             auto taken = take_argument<std::decay_t<A>>(payload, command, keys[I]);
             if (!taken) {
               failure = taken.take_error();
               return false;
             }
             std::get<I>(values).emplace(std::move(taken).value());
             return true;
           }()) &&
           ...);
    };
    take_all(std::index_sequence_for<A...>{});
    if (failure) return std::move(*failure);
    return std::apply([&](auto&... v) { return to_answer(fn(app, std::move(*v)...)); }, values);
  };
}

}  // namespace quillspire_lib
