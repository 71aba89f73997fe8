// The HTML of a chapter stored as blocks: each block's rendered runs inside the element of
// its block type, blocks joined without separator.
#pragma once

#include <string>
#include <vector>

#include "irp/model.h"

namespace quillspire_lib::commands {

std::string render_blocks_to_html(const std::vector<irp::Block>& blocks);

}  // namespace quillspire_lib::commands
