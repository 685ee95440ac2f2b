// Plain heap blocks of the map layers: mesh data, entry tables, point buffers and the vehicle-mark polygons.
//
// They are taken through the program's allocator (::operator new) and every block is released with
// FreeBlock, through its ::operator delete. Going through the allocator rather than calling malloc directly
// lets an allocation failure armed by a test (platform/base/alloc_hook.h) reach these blocks as it reaches
// `new`.
// None of the functions throws: a block that cannot be had is answered as null.
#pragma once

#include <cstddef>

// A block of at least one byte, uninitialised; null when memory is short.
void* AllocateBlock(std::size_t size) noexcept;

// A block of newSize bytes that starts with the first min(oldSize, newSize) bytes of the old block, which
// is released. When memory is short the answer is null and the old block stays as it was.
void* ResizeBlock(void* block, std::size_t oldSize, std::size_t newSize) noexcept;

void FreeBlock(void* block) noexcept;
