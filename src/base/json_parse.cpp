// A value builder for nlohmann's event parser that keeps its own stack of open containers
// and gives up past the depth bound; the parser itself never recurses.
#include "base/json_parse.h"

#include <vector>

namespace quillspire_lib {

namespace {

// A SAX handler that builds the value in place. `open_` holds the address of each array or object
// still open, outermost first, so its size is the current depth. When any handler returns false,
// `sax_parse` stops at once and returns false; nothing deeper than the bound is ever allocated.
class BoundedBuilder final : public nlohmann::json_sax<Json> {
 public:
  BoundedBuilder(Json& root, std::size_t max_depth) : root_(root), max_depth_(max_depth) {}

  bool too_deep() const { return too_deep_; }

  // Each scalar event goes through `place`, which always returns an address in the code below, so
  // these handlers keep the parse going.
  bool null() override { return place(Json(nullptr)) != nullptr; }
  bool boolean(bool value) override { return place(Json(value)) != nullptr; }
  bool number_integer(number_integer_t value) override { return place(Json(value)) != nullptr; }
  bool number_unsigned(number_unsigned_t value) override { return place(Json(value)) != nullptr; }
  bool number_float(number_float_t value, const string_t&) override {
    return place(Json(value)) != nullptr;
  }
  bool string(string_t& value) override { return place(Json(std::move(value))) != nullptr; }
  bool binary(binary_t& value) override { return place(Json::binary(std::move(value))) != nullptr; }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool key(string_t& name) override {
    // `operator[]` on the innermost open object inserts the key with a null value and keeps that
    // slot's address. The next value event, a scalar or a newly opened container, overwrites the
    // slot through `place`. A repeated key yields the same slot, so the later value replaces the
    // earlier one.
    pending_slot_ = &(*open_.back())[std::move(name)];
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_array() override { return close(); }
  // A syntax error ends the parse. `too_deep_` is still false here, so the caller reports
  // `Invalid`.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // Puts a finished value where the parser is: the root, the current object's key, or the
  // end of the current array.
  Json* place(Json value) {
    // With nothing open, the value is the whole document and is written into the caller's root.
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& container = *open_.back();
    // Inside an object, `key` has just set `pending_slot_`, and the value replaces its null
    // placeholder.
    if (container.is_object()) {
      *pending_slot_ = std::move(value);
      return pending_slot_;
    }
    // Inside an array, the value is appended. The address of the new last element is returned so
    // that `open` can make it the current container.
    container.push_back(std::move(value));
    return &container.back();
  }

  bool open(Json empty) {
    // With a `max_depth` of 128, the top-level object opens at size 0 and becomes level 1. The
    // 128th nested level opens at size 127. The next one sees size 128, sets `too_deep_` and stops
    // the parse.
    if (open_.size() >= max_depth_) {
      too_deep_ = true;
      return false;
    }
    // The empty container is placed in its parent first, and later values are written into it
    // through the pushed pointer.
    open_.push_back(place(std::move(empty)));
    return true;
  }

  bool close() {
    // Pairs with the push in `open`. Each end event undoes the matching start.
    open_.pop_back();
    return true;
  }

  Json& root_;
  std::size_t max_depth_;
  std::vector<Json*> open_;
  Json* pending_slot_ = nullptr;
  bool too_deep_ = false;
};

}  // namespace

Result<Json, JsonParseFailure> parse_bounded_json(std::string_view text, std::size_t max_depth) {
  // Starts as null and receives the top-level value through `place`.
  Json value;
  BoundedBuilder builder(value, max_depth);
  // With `strict` set to true, any content after the first complete value is an error.
  const bool complete = Json::sax_parse(text.begin(), text.end(), &builder,
                                        Json::input_format_t::json, /*strict=*/true);
  if (complete) return value;
  // `too_deep_` separates the depth refusal from every other failure, including a syntax error.
  return builder.too_deep() ? JsonParseFailure::TooDeep : JsonParseFailure::Invalid;
}

std::string too_deep_text() {
  // Names the bound `kMaxArgumentDepth`, not whatever `max_depth` a caller passed to
  // `parse_bounded_json`.
  return "nests values more than " + std::to_string(kMaxArgumentDepth) + " levels deep";
}

}  // namespace quillspire_lib
