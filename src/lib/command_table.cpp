// The 40 commands. Argument keys are the camelCase keys the front end sends, in the order in
// which they are taken; each function's parameters follow the same order.
#include "lib/command_table.h"

#include <unordered_map>

#include "ai/ai_commands.h"
#include "async_import/import_commands.h"
#include "lib/commands/ai_config_commands.h"
#include "lib/commands/book_removal_commands.h"
#include "lib/commands/category_tag_commands.h"
#include "lib/commands/library_commands.h"
#include "lib/commands/library_progress_commands.h"
#include "lib/commands/note_change_commands.h"
#include "lib/commands/note_read_commands.h"
#include "lib/commands/reading_unit_commands.h"
#include "lib/commands/search_commands.h"
#include "lib/commands/statistics_commands.h"

namespace quillspire_lib {

namespace {

using enum CommandMode;
namespace c = commands;

// Builds the list once, in the order shown. bind_command sizes its key array to the function's
// parameter count after the AppHandle, so a key list that is too long or too short does not
// compile; an empty list fits a function that takes only the application. Arguments are taken in
// key order, and the first missing or undecodable one becomes the answer without calling the
// function.
std::vector<CommandSpec> build_table() {
  // Adding a command means an entry here with a name not already used. Its keys must be the
  // camelCase payload keys, in the order of the function's parameters.
  return {
      {"upload_epub_file", Task, bind_command(&c::upload_epub_file, {})},
      {"import_book", Task, bind_command(&c::import_book, {"filePath"})},
      {"get_books", Sync, bind_command(&c::get_books, {})},
      {"get_book_details", Sync, bind_command(&c::get_book_details, {"id"})},
      {"get_chapter_content", Sync, bind_command(&c::get_chapter_content, {"bookId", "chapterId"})},
      {"remove_book", Sync, bind_command(&c::remove_book, {"id"})},
      {"cleanup_orphaned_assets", Sync, bind_command(&c::cleanup_orphaned_assets, {})},
      {"create_note", Sync, bind_command(&c::create_note, {"request"})},
      {"get_notes", Sync, bind_command(&c::get_notes, {"categoryId", "tagId", "bookId"})},
      {"update_note", Sync, bind_command(&c::update_note, {"request"})},
      {"delete_note", Sync, bind_command(&c::delete_note, {"id"})},
      {"get_trash_notes", Sync, bind_command(&c::get_trash_notes, {})},
      {"restore_note", Sync, bind_command(&c::restore_note, {"id"})},
      {"permanently_delete_note", Sync, bind_command(&c::permanently_delete_note, {"id"})},
      {"cleanup_trash", Sync, bind_command(&c::cleanup_trash, {})},
      {"search_notes", Sync, bind_command(&c::search_notes, {"request"})},
      {"get_categories", Sync, bind_command(&c::get_categories, {})},
      {"get_tags", Sync, bind_command(&c::get_tags, {})},
      {"create_tag", Sync, bind_command(&c::create_tag, {"name", "color"})},
      {"get_note", Sync, bind_command(&c::get_note, {"id"})},
      {"record_note_action", Sync,
       bind_command(&c::record_note_action, {"noteId", "actionType", "durationSeconds"})},
      {"get_note_statistics", Sync,
       bind_command(&c::get_note_statistics, {"startDate", "endDate"})},
      {"get_category_statistics", Sync, bind_command(&c::get_category_statistics, {})},
      {"get_tag_statistics", Sync, bind_command(&c::get_tag_statistics, {})},
      {"summarize_note", Task, bind_command(&c::summarize_note, {"noteId"})},
      {"generate_questions", Task, bind_command(&c::generate_questions, {"noteId"})},
      {"expand_note", Task, bind_command(&c::expand_note, {"noteId"})},
      {"get_ai_suggestion", Task, bind_command(&c::get_ai_suggestion, {"noteId"})},
      {"get_ai_configs", Sync, bind_command(&c::get_ai_configs, {})},
      {"update_ai_config", Sync, bind_command(&c::update_ai_config, {"config"})},
      {"call_ai_assistant", Task, bind_command(&c::call_ai_assistant, {"request"})},
      {"explain_text", Task,
       bind_command(&c::explain_text, {"selectedText", "bookId", "chapterIndex"})},
      {"chat_with_ai", Task,
       bind_command(&c::chat_with_ai, {"userMessage", "bookId", "chapterIndex", "chatHistory"})},
      {"get_debug_data", Sync, bind_command(&c::get_debug_data, {"bookId"})},
      {"get_reading_units", Sync, bind_command(&c::get_reading_units, {"bookId"})},
      {"save_reading_progress", Sync,
       bind_command(&c::save_reading_progress, {"bookId", "chapterIndex", "scrollOffset"})},
      {"get_reading_progress", Sync, bind_command(&c::get_reading_progress, {"bookId"})},
      {"get_library_progress", Sync, bind_command(&c::get_library_progress, {})},
      {"debug_get_all_tags", Sync, bind_command(&c::debug_get_all_tags, {})},
      {"cleanup_duplicate_categories", Sync, bind_command(&c::cleanup_duplicate_categories, {})},
  };
}

}  // namespace

// The same vector for the life of the process. find_command keeps pointers into it, which stay
// valid only because the vector is built once and never changed afterwards.
const std::vector<CommandSpec>& command_table() {
  // A function-local static is initialized once, on the first call, and that initialization is
  // thread-safe. Concurrent first calls therefore build the table only once.
  static const std::vector<CommandSpec> table = build_table();
  return table;
}

const CommandSpec* find_command(std::string_view name) {
  // The name index is built on the first lookup. Its string_view keys refer to the entries' names,
  // which are string literals, so the keys never dangle.
  static const auto index = [] {
    std::unordered_map<std::string_view, const CommandSpec*> by_name;
    // emplace does not replace an existing key, so if two entries shared a name, lookups would
    // return the earlier one.
    for (const auto& entry : command_table()) by_name.emplace(entry.name, &entry);
    return by_name;
  }();
  // The match is exact and case-sensitive: "Get_books" finds nothing.
  auto it = index.find(name);
  // An unknown name gives null, which the caller must check before calling run.
  return it == index.end() ? nullptr : it->second;
}

}  // namespace quillspire_lib
