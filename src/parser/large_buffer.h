// Room for a text of many megabytes, asked to be backed by huge pages before anything touches
// it: faulting in such a buffer 4 KiB at a time costs more than filling it.
#pragma once

#include <cstddef>
#include <string>

namespace quillspire_lib::parser {

// Reserves at least `size` bytes in the empty `buffer`; from 4 MiB on, the whole 2 MiB pages
// inside it are offered to the kernel as huge pages (a hint: nothing changes when refused).
void reserve_large(std::string& buffer, std::size_t size);

}  // namespace quillspire_lib::parser
