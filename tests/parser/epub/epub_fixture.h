// Small EPUB files written by the tests: a ZIP writer over libzip and the text of the
// container, package document, NCX and chapter files they hold; and their parse.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "parser/epub/epub_archive.h"
#include "parser/mod.h"

namespace quillspire_test {

struct ZipEntry {
  ZipEntry(std::string entry_name, std::string entry_content, bool deflated = true)
      : name(std::move(entry_name)), content(std::move(entry_content)), deflate(deflated) {}
  std::string name;
  std::string content;
  bool deflate;
};

// Writes the entries in order; fails the running test when libzip does.
void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

// META-INF/container.xml naming one package document.
std::string container_xml(const std::string& package_path);

struct ManifestItem {
  ManifestItem(std::string item_id, std::string item_href,
               std::string type = "application/xhtml+xml", std::string item_properties = "")
      : id(std::move(item_id)),
        href(std::move(item_href)),
        media_type(std::move(type)),
        properties(std::move(item_properties)) {}
  std::string id;
  std::string href;
  std::string media_type;
  std::string properties;
};

struct PackageDocument {
  std::string metadata;  // the XML inside <metadata>
  std::vector<ManifestItem> manifest;
  std::vector<std::string> spine;
  std::string spine_toc;  // the spine's toc attribute; empty: none
  std::string doctype;    // written before <package>
};
std::string package_xml(const PackageDocument& package);

// An NCX whose navMap holds `nav_points` (XML); nav_point() writes one with its children.
std::string ncx_xml(const std::string& nav_points);
std::string nav_point(const std::string& label, const std::string& src,
                      const std::string& children = "");

// An XHTML document with this body.
std::string xhtml(const std::string& body, const std::string& head = "<title>t</title>");

// A whole EPUB: mimetype, container, the package at `package_path`, then `files`.
void write_epub(const std::filesystem::path& path, const std::string& package_path,
                const PackageDocument& package, const std::vector<ZipEntry>& files);

// Parses the book with the EPUB parser, its warning lines caught and handed to `warnings` when
// given.
quillspire_lib::Result<quillspire_lib::parser::ParseResult> parse_epub(
    const std::filesystem::path& path, const quillspire_lib::parser::EpubReadLimits& limits = {},
    std::string* warnings = nullptr);

}  // namespace quillspire_test
