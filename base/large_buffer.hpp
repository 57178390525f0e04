// Advice to the kernel about a large buffer that is about to be filled.
#pragma once

#include <cstddef>

namespace sondrel {

// Asks for the whole 2 MiB pages inside `size` bytes at `data` to be backed
// by huge pages, so that filling a buffer of many megabytes takes a few
// page faults instead of one per 4 KiB. Only advice: where the kernel does
// not follow it, or the buffer is too small to hold a whole huge page,
// nothing changes.
void advise_huge_pages(void* data, std::size_t size);

}  // namespace sondrel
