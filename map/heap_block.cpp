#include "map/heap_block.h"

#include <algorithm>
#include <cstring>
#include <new>

void* AllocateBlock(std::size_t size) noexcept {
    return ::operator new(size, std::nothrow);
}

void* ResizeBlock(void* block, std::size_t oldSize, std::size_t newSize) noexcept {
    void* resized = AllocateBlock(newSize);
    if (resized == nullptr) {
        return nullptr;
    }
    if (block != nullptr) {
        std::memcpy(resized, block, std::min(oldSize, newSize));
        FreeBlock(block);
    }
    return resized;
}

// Given back as it was taken, through the allocator's own pair, whatever the allocator takes it from.
void FreeBlock(void* block) noexcept {
    ::operator delete(block);
}
