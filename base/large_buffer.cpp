#include "large_buffer.hpp"

#include <cstdint>

#if !defined(__wasi__)
#include <sys/mman.h>
#endif

namespace sondrel {

#if defined(__wasi__)

// WebAssembly's memory has no pages to advise about.
void advise_huge_pages(void*, std::size_t) {}

#else

namespace {

constexpr std::uintptr_t kHugePageSize = std::uintptr_t{1} << 21;

}  // namespace

void advise_huge_pages(void* data, std::size_t size) {
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kHugePageSize - 1) & ~(kHugePageSize - 1);
  const std::uintptr_t end = (start + size) & ~(kHugePageSize - 1);
  if (end <= first) return;
  // A refusal (a kernel without transparent huge pages) leaves the buffer
  // as it is, which is correct, only slower to fill.
  (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

#endif

}  // namespace sondrel
