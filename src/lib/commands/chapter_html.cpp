// Block wrapping for chapters in the render mode "irp". Block types are compared exactly;
// any type without an entry is a paragraph.
#include "lib/commands/chapter_html.h"

#include <array>
#include <string_view>
#include <vector>

#include "irp/render.h"

namespace quillspire_lib::commands {

namespace {

struct BlockElement {
  std::string_view block_type;
  const char* before;
  const char* after;
};

constexpr std::array<BlockElement, 2> kElements{{
    {"code", "<pre><code>", "</code></pre>"},
    {"heading", "<h2>", "</h2>"},
}};
constexpr BlockElement kParagraph{"paragraph", "<p>", "</p>"};

// An image's source is the text of its first run; marks and further runs are ignored.
std::string image_html(const irp::Block& block) {
  if (block.runs.empty()) return {};
  return "<img src='" + irp::escape_html_attribute(block.runs.front().text) + "' alt='image' />";
}

std::string block_html(const irp::Block& block) {
  if (block.block_type == "image") return image_html(block);
  const BlockElement* element = &kParagraph;
  for (const auto& candidate : kElements) {
    if (candidate.block_type == block.block_type) element = &candidate;
  }
  return element->before + irp::render_runs_to_html(block.runs) + element->after;
}

}  // namespace

// The pieces are joined once their total size is known: growing one string block by block
// copies a large chapter's text over and over.
std::string render_blocks_to_html(const std::vector<irp::Block>& blocks) {
  std::vector<std::string> pieces;
  pieces.reserve(blocks.size());
  std::size_t size = 0;
  for (const auto& block : blocks) {
    pieces.push_back(block_html(block));
    size += pieces.back().size();
  }
  std::string html;
  html.reserve(size);
  for (const auto& piece : pieces) html += piece;
  return html;
}

}  // namespace quillspire_lib::commands
