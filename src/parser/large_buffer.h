// Room for a text of many megabytes, asked to be backed by huge pages before anything touches
// it: faulting in such a buffer 4 KiB at a time costs more than filling it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillspire_lib::parser {

// Reserves at least `size` bytes in the empty `buffer`; from 4 MiB on, the whole 2 MiB pages
// inside it are offered to the kernel as huge pages (a hint: nothing changes when refused).
void reserve_large(std::string& buffer, std::size_t size);

// Has the kernel back the whole pages of `buffer`'s room, already reserved, in one call (a
// hint: nothing changes when refused): a book's bytes are written once from the start, and a
// page fault for each 4 KiB of them costs far more than that call.
void populate_reserved(std::string& buffer);

// Gives the whole pages inside `done` back to the kernel (a huge page is split for it): a long
// text read once need not stay in memory beside what was made of it. The bytes there read as zeros
// afterwards, so only for a part of a buffer of this process that nothing reads again before the
// buffer goes.
void give_back_pages(std::string_view done);

}  // namespace quillspire_lib::parser
