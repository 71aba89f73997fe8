// The note search command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"
#include "db/connection.h"

namespace quillspire_lib::commands {

// The one statement of a search and its parameters, the pattern first (?1).
struct SearchStatement {
  std::string sql;
  std::vector<db::Value> params;
};
SearchStatement search_statement(const SearchNotesRequest& request);

Result<std::vector<Note>> search_notes(AppHandle& app, SearchNotesRequest request);

}  // namespace quillspire_lib::commands
