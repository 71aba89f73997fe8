// Result<T>: a value or an error. Every fallible operation of the core returns one; error
// texts are the system's own user-facing messages, so the usual error is a plain text. A
// module whose callers tell its failures apart (the cipher) names its own error type E.
#pragma once

#include <cassert>
#include <concepts>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace quillspire_lib {

// What a caller may tell apart in an error without reading its text.
enum class ErrorKind {
  Failure,
  NoRows,  // a query that must find a row found none (db::query_row)
};

struct Error {
  std::string message;
  ErrorKind kind = ErrorKind::Failure;
};

inline Error err(std::string message) {
  return Error{std::move(message)};
}

template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value of a success: a caller checks first, as reading an error's value is a fault.
  T& value() & {
    assert(ok() && "value() of a failed Result");
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok() && "value() of a failed Result");
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok() && "value() of a failed Result");
    return std::get<0>(std::move(state_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  // The error text; with an error type of its own, the error itself.
  const std::string& error() const requires std::same_as<E, Error> { return failure().message; }
  const E& error() const requires(!std::same_as<E, Error>) { return failure(); }
  const E& failure() const {
    assert(!ok() && "the error of a successful Result");
    return std::get<1>(state_);
  }
  // The error as a value of another Result type, for passing a failure on unchanged.
  E take_error() {
    assert(!ok() && "the error of a successful Result");
    return std::move(std::get<1>(state_));
  }

 private:
  std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const std::string& error() const requires std::same_as<E, Error> { return failure().message; }
  const E& error() const requires(!std::same_as<E, Error>) { return failure(); }
  // Only of a failure: the error of a success does not exist.
  const E& failure() const {
    assert(!ok() && "the error of a successful Result");
    return *error_;
  }
  E take_error() {
    assert(!ok() && "the error of a successful Result");
    return std::move(*error_);
  }

 private:
  std::optional<E> error_;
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
