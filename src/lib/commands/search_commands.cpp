// The note search command.
#include "lib/commands/search_commands.h"

#include "lib/not_available.h"

namespace quillspire_lib::commands {

Result<std::vector<Note>> search_notes(AppHandle&, SearchNotesRequest) {
  return not_available("search_notes");
}

}  // namespace quillspire_lib::commands
