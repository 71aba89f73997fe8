// Encoding detection and decoding of plain-text books: byte-order marks, the UTF-8 check and
// the GBK heuristic for unmarked Chinese text; decoders that replace malformed input with
// U+FFFD the way browsers decode (UTF-8 and UTF-16 here, GBK through ICU's gb18030 tables).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillspire_lib::parser {

enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Gbk };

struct EncodingChoice {
  TextEncoding encoding = TextEncoding::Utf8;
  std::size_t skip = 0;  // bytes of the byte-order mark
  // The bytes after the mark were checked and are valid UTF-8 (false: unknown or not).
  bool valid_utf8 = false;
};

struct DecodedText {
  std::string text;       // UTF-8
  bool replaced = false;  // some input became U+FFFD
};

// Byte-order mark first, then valid UTF-8, then the GBK heuristic, else UTF-8.
EncodingChoice choose_encoding(std::string_view bytes);

// Whether unmarked bytes that are not UTF-8 look like GBK: more than half of the bytes at or
// above 0x80 start a two-byte pair. The last byte is never taken as a lead byte.
bool looks_like_gbk(std::string_view bytes);

// What looks_like_gbk counts. No pair takes a line feed, so the counts of pieces cut after line
// feeds add up to those of the whole.
struct GbkPairCounts {
  int64_t high_bytes = 0;  // 64 bits: a file of more than 2 GiB of them must not wrap
  int64_t pairs = 0;
  void add(const GbkPairCounts& other) {
    high_bytes += other.high_bytes;
    pairs += other.pairs;
  }
  bool looks_like_gbk() const;
};
GbkPairCounts count_gbk_pairs(std::string_view bytes);

// GBK bytes decoded in at most `pieces` pieces at once, cut after line feeds; the same text
// and replacement flag as one piece.
DecodedText decode_gbk(std::string_view bytes, std::size_t pieces);

// Whether decode_gbk would replace some of the bytes with U+FFFD, found without writing the
// decoding (in at most `pieces` pieces at once): a book decoded a slice at a time can say so
// before its first slice.
bool gbk_decoding_replaces(std::string_view bytes, std::size_t pieces);

// Decodes without any byte-order-mark handling of its own.
DecodedText decode_text(std::string_view bytes, TextEncoding encoding);

// The text after the byte-order mark as UTF-8: the bytes themselves when they already are valid
// UTF-8 (nothing is copied), else their decoding, kept in `decoded`.
std::string_view text_of(std::string_view bytes, const EncodingChoice& choice,
                         DecodedText& decoded);

}  // namespace quillspire_lib::parser
