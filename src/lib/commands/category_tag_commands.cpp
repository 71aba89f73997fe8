// Category and tag commands.
#include "lib/commands/category_tag_commands.h"

#include "lib/not_available.h"

namespace quillspire_lib::commands {

Result<std::vector<Category>> get_categories(AppHandle&) {
  return not_available("get_categories");
}
Result<std::vector<Tag>> get_tags(AppHandle&) {
  return not_available("get_tags");
}
Result<Tag> create_tag(AppHandle&, std::string, std::optional<std::string>) {
  return not_available("create_tag");
}
Result<std::string> debug_get_all_tags(AppHandle&) {
  return not_available("debug_get_all_tags");
}
Result<std::string> cleanup_duplicate_categories(AppHandle&) {
  return not_available("cleanup_duplicate_categories");
}

}  // namespace quillspire_lib::commands
