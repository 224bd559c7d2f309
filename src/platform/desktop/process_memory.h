// How this process hands memory back to the system.
#pragma once

namespace corvane {

// Large blocks (decoded pictures, copied texts, their transfers) are each mapped on their own and given
// back to the system when freed. Without this, the allocator raises its threshold for mapping after the
// first such block is freed, and later blocks of that size come from the heap, where what is freed stays
// with the process: resident memory after a run of screenshots stayed at its peak. Call once, first.
void returnLargeBlocksWhenFreed();

}  // namespace corvane
