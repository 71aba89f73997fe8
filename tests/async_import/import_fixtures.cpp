// Import test fixtures.
#include "async_import/import_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>

#include "lib/paths.h"
#include "lib/setup.h"

namespace quillspire_test {

using namespace quillspire_lib;

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string make_pdf(const std::string& text) {
  const std::string content = "BT /F1 4 Tf 20 700 Td (" + text + ") Tj ET";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    std::string number = std::to_string(offset);
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

ImportFixture::ImportFixture() {
  auto setup = setup_app(test_.app());
  EXPECT_TRUE(setup.ok());
}

ImportFixture::~ImportFixture() {
  wait();
}

Answer ImportFixture::import(const std::string& path) {
  return call_command(app(), "import_book", Json{{"filePath", path}});
}

db::Connection ImportFixture::library() {
  auto conn = open_library(test_.app());
  EXPECT_TRUE(conn.ok()) << conn.error();
  return conn.ok() ? std::move(conn).value() : db::Connection();
}

std::optional<std::string> ImportFixture::parse_status(int32_t book_id) {
  auto conn = library();
  auto status =
      db::query_row(conn, "SELECT parse_status FROM books WHERE id = ?1", {db::Value::of(book_id)},
                    [](db::Statement& row) { return row.get_opt_text(0); });
  return status.ok() ? *status : std::nullopt;
}

int64_t ImportFixture::count(const std::string& sql) {
  auto conn = library();
  auto n = db::query_row(conn, sql, {}, [](db::Statement& row) { return row.get_i64(0); });
  EXPECT_TRUE(n.ok()) << n.error();
  return n.ok() ? *n : -1;
}

}  // namespace quillspire_test
