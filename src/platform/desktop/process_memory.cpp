#include "platform/desktop/process_memory.h"

#include <malloc.h>

namespace corvane {

void returnLargeBlocksWhenFreed() {
    // The allocator's own starting threshold, fixed: setting it turns the raising off.
    constexpr int kMappedFrom = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
}

}  // namespace corvane
