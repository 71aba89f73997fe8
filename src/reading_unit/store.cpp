// Row readers of the reading-unit tables. The JSON columns are parsed with the stock reader,
// whose message is the row's error; a unit's summary columns are not read.
#include "reading_unit/store.h"

#include <array>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "base/json.h"
#include "base/json_decode.h"

namespace quillspire_lib::json_decode {

// A JSON object whose values are numbers, as the score columns hold them.
template <>
struct Decoder<std::map<std::string, double>> {
  // Anything but an object fails with type_message's text; each value must decode as a double, and
  // the first that does not fails the whole map instead of being skipped.
  static Result<std::map<std::string, double>> decode(const Json& value) {
    if (!value.is_object()) return err(type_message(value, "a map"));
    std::map<std::string, double> out;
    for (auto it = value.begin(); it != value.end(); ++it) {
      QS_TRY(number, Decoder<double>::decode(it.value()));
      out.emplace(it.key(), number);
    }
    return out;
  }
};

}  // namespace quillspire_lib::json_decode

namespace quillspire_lib::reading_unit {

namespace {

// The only stored texts that content_type_from_stored accepts, compared exactly and case by case.
constexpr std::array<std::pair<std::string_view, ContentType>, 3> kContentTypes{{
    {"frontmatter", ContentType::Frontmatter},
    {"body", ContentType::Body},
    {"backmatter", ContentType::Backmatter},
}};

// Reads the column as 64 bits and narrows it only when it fits; -1 in column 3, for example, gives
// "Integer -1 out of range at index 3" instead of wrapping to 4294967295.
Result<uint32_t> get_u32(const db::Statement& row, int col) {
  QS_TRY(wide, row.get_i64(col));
  if (wide < 0 || wide > std::numeric_limits<uint32_t>::max()) {
    return err("Integer " + std::to_string(wide) + " out of range at index " + std::to_string(col));
  }
  return static_cast<uint32_t>(wide);
}

// SQL NULL gives an empty optional; any other value still passes get_u32's range check, so an
// out-of-range number fails the row rather than reading as absent.
Result<std::optional<uint32_t>> get_opt_u32(const db::Statement& row, int col) {
  if (row.column_type(col) == SQLITE_NULL) return std::optional<uint32_t>{};
  QS_TRY(value, get_u32(row, col));
  return std::optional<uint32_t>(value);
}

// A text column that must hold JSON of type T.
template <class T>
Result<T> get_json(const db::Statement& row, int col) {
  // The column must be text; the JSON parser's exception is caught below, and its message becomes
  // the row's error.
  QS_TRY(text, row.get_text(col));
  Json parsed;
  try {
    parsed = Json::parse(text);
  } catch (const Json::exception& e) {
    return err(e.what());
  }
  // Well-formed JSON of the wrong shape, such as an array where a map is wanted, fails here in the
  // decoder.
  return json_decode::Decoder<T>::decode(parsed);
}

// A NULL value, an unreadable value or an unknown name all give no content type; unlike the other
// columns, this one never fails the row.
std::optional<ContentType> get_content_type(const db::Statement& row, int col) {
  auto text = row.get_opt_text(col);
  if (!text || !*text) return std::nullopt;
  return content_type_from_stored(**text);
}

// Column indexes follow the SELECT in read_reading_units. Every checked column is read before any
// field is set, so an error returns without a half-filled unit.
Result<ReadingUnit> read_unit(const db::Statement& row) {
  ReadingUnit unit;
  QS_TRY(id, row.get_text(0));
  QS_TRY(book_id, row.get_i32(1));
  QS_TRY(title, row.get_text(2));
  QS_TRY(level, get_u32(row, 3));
  QS_TRY(parent_id, row.get_opt_text(4));
  QS_TRY(segment_ids, get_json<std::vector<std::string>>(row, 5));
  QS_TRY(start_block_id, row.get_i32(6));
  QS_TRY(end_block_id, row.get_i32(7));
  QS_TRY(source, row.get_text(8));
  unit.id = std::move(id);
  unit.book_id = book_id;
  unit.title = std::move(title);
  unit.level = level;
  unit.parent_id = std::move(parent_id);
  unit.segment_ids = std::move(segment_ids);
  unit.start_block_id = start_block_id;
  unit.end_block_id = end_block_id;
  unit.source = std::move(source);
  unit.content_type = get_content_type(row, 9);
  return unit;
}

// Columns follow read_debug_scores' SELECT, where content_type is column 8 and level column 9. A
// fallback flag counts as true only when it is exactly 1; 0, 2 and -1 all read as false.
Result<DebugSegmentScore> read_score(const db::Statement& row) {
  using ScoreMap = std::map<std::string, double>;
  DebugSegmentScore score;
  QS_TRY(segment_id, row.get_text(0));
  QS_TRY(scores, get_json<ScoreMap>(row, 1));
  QS_TRY(weights, get_json<ScoreMap>(row, 2));
  QS_TRY(total_score, row.get_f64(3));
  QS_TRY(decision, row.get_text(4));
  QS_TRY(decision_reason, row.get_text(5));
  QS_TRY(fallback, row.get_i32(6));
  QS_TRY(fallback_reason, row.get_opt_text(7));
  QS_TRY(level, get_opt_u32(row, 9));
  score.segment_id = std::move(segment_id);
  score.scores = std::move(scores);
  score.weights = std::move(weights);
  score.total_score = total_score;
  score.decision = merge_decision_from_stored(decision);
  score.decision_reason = std::move(decision_reason);
  score.fallback = fallback == 1;
  score.fallback_reason = std::move(fallback_reason);
  score.content_type = get_content_type(row, 8);
  score.level = level;
  return score;
}

}  // namespace

// A scan over the three entries of kContentTypes; no trimming or case folding is done, so "Body"
// gives no value.
std::optional<ContentType> content_type_from_stored(std::string_view text) {
  for (const auto& [name, type] : kContentTypes) {
    if (text == name) return type;
  }
  return std::nullopt;
}

// Anything else, including "New" or an empty string, counts as a merge.
MergeDecision merge_decision_from_stored(std::string_view text) {
  return text == "new" || text == "createnew" ? MergeDecision::CreateNew : MergeDecision::Merge;
}

// The book id is bound as ?1, and read_unit turns each returned row into a unit.
Result<std::vector<ReadingUnit>> read_reading_units(db::Connection& conn, int32_t book_id) {
  return db::query_list(conn,
                        "SELECT id, book_id, title, level, parent_id, segment_ids, "
                        "start_block_id, end_block_id, source, content_type FROM reading_units "
                        "WHERE book_id = ?1 ORDER BY start_block_id ASC",
                        {db::Value::of(book_id)}, read_unit);
}

// Ordered as text, so a segment id "seg10" comes before "seg9".
Result<std::vector<DebugSegmentScore>> read_debug_scores(db::Connection& conn, int32_t book_id) {
  return db::query_list(conn,
                        "SELECT segment_id, scores, weights, total_score, decision, "
                        "decision_reason, fallback, fallback_reason, content_type, level "
                        "FROM debug_segment_scores WHERE book_id = ?1 ORDER BY segment_id ASC",
                        {db::Value::of(book_id)}, read_score);
}

}  // namespace quillspire_lib::reading_unit
