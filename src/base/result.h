// Result<T>: a value or an error text. Every fallible operation of the core returns one;
// error texts are the system's own user-facing messages, so they are plain strings.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quillspire_lib {

struct Error {
  std::string message;
};

inline Error err(std::string message) {
  return Error{std::move(message)};
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return std::get<1>(state_).message; }
  // The error as a value of another Result type, for passing a failure on unchanged.
  Error take_error() { return std::move(std::get<1>(state_)); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error.message)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }
  Error take_error() { return Error{std::move(error_)}; }

 private:
  std::string error_;
  bool failed_ = false;
};

}  // namespace quillspire_lib

// Propagates the failure of a Result-returning expression from the enclosing function.
#define QS_TRY(var, expr)                              \
  auto var##_result = (expr);                          \
  if (!var##_result) return var##_result.take_error(); \
  auto var = std::move(var##_result).value()

// Propagates the failure of a Result-returning expression whose value is not needed.
#define QS_TRY_VOID(expr)                                            \
  do {                                                               \
    auto qs_try_void_result = (expr);                                \
    if (!qs_try_void_result) return qs_try_void_result.take_error(); \
  } while (0)
