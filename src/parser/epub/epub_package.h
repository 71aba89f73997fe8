// The EPUB package reader: the container's package document (metadata, manifest, spine,
// cover), the navigation tree, and the text of the spine items, all read through the bounded
// archive. Resource paths are archive paths, resolved from the package's percent-encoded
// hrefs relative to the package document's folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "parser/epub/epub_archive.h"
#include "parser/epub/epub_nav.h"

namespace quillspire_lib::parser {

struct EpubMetadata {
  std::optional<std::string> title;        // the first title item, trimmed; none when blank
  std::optional<std::string> creator;      // the first creator item, the same way
  std::optional<std::string> cover_image;  // the cover image's bytes
};

class EpubPackage {
 public:
  // Fails (with the reader's own text) when the file is no ZIP, or the container or the
  // package document is missing, too large or not XML.
  static Result<EpubPackage> open(const std::filesystem::path& path,
                                  const EpubReadLimits& limits = {});

  // Resource id to archive path (as text, ill-formed UTF-8 replaced).
  const std::map<std::string, std::string>& resources() const { return resources_; }
  // Reading order: resource ids.
  const std::vector<std::string>& spine() const { return spine_; }
  // The NCX's navigation tree, else the navigation document's; empty when neither has one.
  const std::vector<NavEntry>& navigation() const { return navigation_; }
  const std::optional<std::string>& title() const { return title_; }
  const std::optional<std::string>& creator() const { return creator_; }

  // The archive path of the spine item at `position`; nothing past the spine's end or when no
  // manifest item has its idref.
  std::optional<std::string> spine_item_path(std::size_t position) const;
  // The content of the spine item at `position`, inflated anew on every call (a caller that
  // needs one item twice keeps it). Nothing when there is no such item; the error, naming the
  // entry, when it cannot be read within the limits (a chapter's cap included) or is not
  // UTF-8.
  Result<std::optional<std::string>> spine_item_text(std::size_t position);
  // The cover image's bytes (EPUB 3 "cover-image" item, else EPUB 2 <meta name="cover">).
  std::optional<std::string> cover_image();
  // The cover image's archive path, the same item's.
  std::optional<std::string> cover_image_path() const;

 private:
  explicit EpubPackage(EpubArchive archive) : archive_(std::move(archive)) {}

  struct Item {
    std::string path;
    std::string media_type;
    std::string properties;
  };

  Result<void> read_package_document(const std::string& package_path);
  void read_navigation(const std::string& toc_id);
  const Item* item(const std::string& id) const;

  EpubArchive archive_;
  std::map<std::string, Item> items_;
  std::map<std::string, std::string> resources_;
  std::vector<std::string> spine_;
  std::vector<NavEntry> navigation_;
  std::optional<std::string> title_;
  std::optional<std::string> creator_;
  std::optional<std::string> cover_id_;
};

// Title, first creator and cover of the EPUB at `path`.
Result<EpubMetadata> read_epub_metadata(const std::filesystem::path& path);

}  // namespace quillspire_lib::parser
