#include "map/heap_block.h"

#include <algorithm>
#include <cstdlib>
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

void FreeBlock(void* block) noexcept {
    std::free(block);
}
