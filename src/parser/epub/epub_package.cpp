// Reading of META-INF/container.xml, the package document and its navigation.
#include "parser/epub/epub_package.h"

#include <algorithm>

#include "base/utf8.h"
#include "parser/epub/epub_href.h"
#include "parser/epub/epub_xml.h"
#include "parser/text_decoding.h"
#include "parser/text_util.h"

namespace quillspire_lib::parser {

namespace {

// Package paths and metadata as text: ill-formed UTF-8 becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes) {
  return decode_text(bytes, TextEncoding::Utf8).text;
}

// "章节内容超过 16 MB 上限" for the cap of a chapter's markup.
std::string chapter_too_large_text(std::uint64_t cap) {
  // One MiB is 1 << 20 = 1048576 bytes. A cap of 16777216 divides evenly, so the text reads "16
  // MB". A cap of 1000000 does not, so the text gives the raw count in bytes.
  const std::uint64_t mib = 1 << 20;
  const std::string size =
      cap % mib == 0 ? std::to_string(cap / mib) + " MB" : std::to_string(cap) + " 字节";
  return "章节内容超过 " + size + " 上限";
}

constexpr const char* kContainerPath = "META-INF/container.xml";
constexpr std::string_view kPackageMediaType = "application/oebps-package+xml";
constexpr std::string_view kNcxMediaType = "application/x-dtbncx+xml";

// Gives nothing when the element is absent or its text is only white space. Trimming runs on the
// raw bytes, and only the trimmed part is decoded, with U+FFFD replacing ill-formed UTF-8.
std::optional<std::string> trimmed_text(pugi::xml_node element) {
  if (!element) return std::nullopt;
  const std::string text = element_text(element);
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) return std::nullopt;
  return utf8_lossy(trimmed);
}

// The returned node lives inside `document`, so the caller keeps that document alive for as long
// as it uses the node.
Result<pugi::xml_node> parse_document(pugi::xml_document& document, const std::string& xml,
                                      const std::string& path) {
  const pugi::xml_parse_result parsed = load_xml(document, xml);
  if (!parsed) return err("无法解析 " + path + ": " + parsed.description());
  return document.document_element();
}

// The package document's archive path from container.xml: the first rootfile of the package
// media type, else the first rootfile.
Result<std::string> package_path(EpubArchive& archive) {
  QS_TRY(xml, archive.read(kContainerPath));
  pugi::xml_document document;
  QS_TRY(root, parse_document(document, xml, kContainerPath));
  pugi::xml_node chosen;
  for (pugi::xml_node rootfiles : root.children()) {
    if (!has_local_name(rootfiles, "rootfiles")) continue;
    for (pugi::xml_node rootfile : rootfiles.children()) {
      if (!has_local_name(rootfile, "rootfile") || !rootfile.attribute("full-path")) continue;
      // The first rootfile that has a full-path is the fallback. A later rootfile of the package
      // media type replaces it and ends the search.
      if (!chosen) chosen = rootfile;
      if (rootfile.attribute("media-type").value() == kPackageMediaType) {
        chosen = rootfile;
        break;
      }
    }
    // Only the first <rootfiles> group that holds a usable rootfile is searched. Later groups are
    // never looked at, even for a better media-type match.
    if (chosen) break;
  }
  if (!chosen) return err("container.xml 中没有包文件");
  // full-path is relative to the archive root, hence the empty folder.
  return resolve_href("", chosen.attribute("full-path").value());
}

}  // namespace

Result<EpubPackage> EpubPackage::open(const std::filesystem::path& path,
                                      const EpubReadLimits& limits) {
  QS_TRY(archive, EpubArchive::open(path, limits));
  QS_TRY(opf_path, package_path(archive));
  // The archive moves into the package before the package document is read, because
  // read_package_document reads through archive_.
  EpubPackage package(std::move(archive));
  QS_TRY_VOID(package.read_package_document(opf_path));
  return package;
}

Result<void> EpubPackage::read_package_document(const std::string& package_path) {
  QS_TRY(xml, archive_.read(package_path));
  pugi::xml_document document;
  QS_TRY(root, parse_document(document, xml, package_path));
  if (!has_local_name(root, "package")) return err("包文件无效: " + package_path);
  // Manifest hrefs are resolved against this folder. For "OEBPS/content.opf", the href
  // "text/a.xhtml" becomes "OEBPS/text/a.xhtml".
  const std::string folder = archive_folder(package_path);

  const pugi::xml_node metadata = find_child(root, "metadata");
  title_ = trimmed_text(find_descendant(metadata, "title"));
  creator_ = trimmed_text(find_descendant(metadata, "creator"));
  std::optional<std::string> epub2_cover;
  // The walk starts at the first <meta> descendant and follows only its siblings. A cover meta
  // nested elsewhere is not seen.
  for (pugi::xml_node meta = find_descendant(metadata, "meta"); meta; meta = meta.next_sibling()) {
    if (has_local_name(meta, "meta") &&
        std::string_view(meta.attribute("name").value()) == "cover") {
      epub2_cover = meta.attribute("content").value();
      break;
    }
  }

  for (pugi::xml_node node : find_child(root, "manifest").children()) {
    if (!has_local_name(node, "item") || !node.attribute("id")) continue;
    Item entry{utf8_lossy(resolve_href(folder, node.attribute("href").value())),
               node.attribute("media-type").value(), node.attribute("properties").value()};
    const std::string id = node.attribute("id").value();
    // The first item in manifest order that carries the cover-image property wins.
    if (!cover_id_ && has_space_separated_token(entry.properties, "cover-image")) cover_id_ = id;
    // For a repeated id, the first item is kept. resources_ gains a path only when items_ accepts
    // the id, so the two maps list the same ids.
    if (items_.emplace(id, entry).second) resources_.emplace(id, entry.path);
  }
  // <meta name="cover"> is used only when no cover-image item exists, and only when it names a
  // manifest id.
  if (!cover_id_ && epub2_cover && items_.count(*epub2_cover) != 0) cover_id_ = epub2_cover;

  const pugi::xml_node spine = find_child(root, "spine");
  for (pugi::xml_node itemref : spine.children()) {
    // Idrefs are kept even when no manifest item has them, and repeats are kept too.
    // spine_item_path gives nothing for such an unknown idref.
    if (has_local_name(itemref, "itemref")) spine_.emplace_back(itemref.attribute("idref").value());
  }
  // This runs after the manifest is read, since the lookup goes through items_.
  read_navigation(spine.attribute("toc").value());
  return {};
}

// The NCX named by the spine (else the first NCX of the manifest); when it gives no entry,
// the navigation document. A table of contents that cannot be read is no table of contents.
void EpubPackage::read_navigation(const std::string& toc_id) {
  const Item* ncx = item(toc_id);
  const Item* nav = nullptr;
  // items_ is ordered by id, so the "first" NCX or nav item is the first by id, not by manifest
  // position.
  for (const auto& [id, entry] : items_) {
    if (ncx == nullptr && entry.media_type == kNcxMediaType) ncx = &entry;
    if (nav == nullptr && has_space_separated_token(entry.properties, "nav")) nav = &entry;
  }
  if (ncx != nullptr) {
    // A failed read leaves navigation_ empty. So does an NCX that parses to nothing, and in both
    // cases the navigation document gets its turn.
    if (auto xml = archive_.read(ncx->path)) navigation_ = parse_ncx(*xml, ncx->path);
  }
  if (navigation_.empty() && nav != nullptr) {
    if (auto markup = archive_.read(nav->path)) {
      navigation_ = parse_nav_document(*markup, nav->path);
    }
  }
}

const EpubPackage::Item* EpubPackage::item(const std::string& id) const {
  const auto it = items_.find(id);
  // The pointer stays valid because items_ is not changed after the package document is read.
  return it == items_.end() ? nullptr : &it->second;
}

std::optional<std::string> EpubPackage::spine_item_path(std::size_t position) const {
  if (position >= spine_.size()) return std::nullopt;
  const Item* entry = item(spine_[position]);
  if (entry == nullptr) return std::nullopt;
  return entry->path;
}

Result<std::optional<std::string>> EpubPackage::spine_item_text(std::size_t position) {
  const auto path = spine_item_path(position);
  if (!path) return std::optional<std::string>();
  // The smaller limit applies. With max_chapter_bytes at 16 MiB and max_entry_bytes at 8 MiB, the
  // cap is 8388608 and the message says "8 MB".
  const std::uint64_t cap =
      std::min(archive_.limits().max_chapter_bytes, archive_.limits().max_entry_bytes);
  QS_TRY(content, archive_.read(*path, cap, chapter_too_large_text(cap) + ": " + *path));
  // Chapter text is checked strictly: ill-formed UTF-8 is an error here, not replaced as it is for
  // paths and metadata.
  if (!is_valid_utf8(content)) return err("不是 UTF-8 文本: " + *path);
  return std::optional<std::string>(std::move(content));
}

std::optional<std::string> EpubPackage::cover_image_path() const {
  const Item* entry = cover_id_ ? item(*cover_id_) : nullptr;
  if (entry == nullptr) return std::nullopt;
  return entry->path;
}

std::optional<std::string> EpubPackage::cover_image() {
  const auto path = cover_image_path();
  if (!path) return std::nullopt;
  // A cover that cannot be read yields nothing rather than an error, so metadata reading still
  // succeeds.
  auto bytes = archive_.read(*path);
  if (!bytes) return std::nullopt;
  return std::move(bytes).value();
}

Result<EpubMetadata> read_epub_metadata(const std::filesystem::path& path) {
  // The default EpubReadLimits apply here.
  QS_TRY(package, EpubPackage::open(path));
  return EpubMetadata{package.title(), package.creator(), package.cover_image()};
}

}  // namespace quillspire_lib::parser
