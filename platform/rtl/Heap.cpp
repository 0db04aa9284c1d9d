#include "platform/rtl/Heap.h"

#include <cstdint>
#include <cstdlib> // defines __GLIBC__ with glibc

#if defined(__SANITIZE_ADDRESS__)
#define FERNWISE_OWN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FERNWISE_OWN_ALLOCATOR 0
#endif
#endif
#if !defined(FERNWISE_OWN_ALLOCATOR) && defined(__linux__) && defined(__GLIBC__)
#define FERNWISE_OWN_ALLOCATOR 1
#endif

#if FERNWISE_OWN_ALLOCATOR
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace rtl {

void PrepareHeap() {
#if FERNWISE_OWN_ALLOCATOR
  // The heap grows 64 MiB at a time and keeps what it took (up to 128 MiB), and buffers of up to 32 MiB
  // come from it as well: one region, asked once for large pages. Memory past it works as before.
  constexpr std::size_t kGrowth = std::size_t(64) << 20;
  constexpr std::size_t kLargestFromHeap = std::size_t(32) << 20;
  if (mallopt(M_TOP_PAD, int(kGrowth)) == 0 || mallopt(M_TRIM_THRESHOLD, int(2 * kGrowth)) == 0 ||
      mallopt(M_MMAP_THRESHOLD, int(kLargestFromHeap)) == 0)
    return;
  // A block just under the mapping bound makes the heap grow now, by itself and the padding.
  void *probe = std::malloc(kLargestFromHeap - 4096);
  if (!probe)
    return;
  const long page = sysconf(_SC_PAGESIZE);
  const auto from = (reinterpret_cast<std::uintptr_t>(probe) + std::uintptr_t(page) - 1) & ~std::uintptr_t(page - 1);
  const auto to = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (page > 0 && to > from)
    madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE); // a refusal leaves small pages
  std::free(probe);
#endif
}

} // namespace rtl
