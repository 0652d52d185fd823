// The allocator of the large arrays of an index build (its keys, their record
// numbers and their order): an array of a megabyte or more takes whole blocks of
// allocateBlock, backed by memory before it is filled, so that filling it costs
// no page fault per 4 KiB page (in a build of 100,000 keys those faults took more
// time than the sort); smaller arrays come from the heap as usual. It keeps no
// state and never returns memory it did not get from the same kind of call.
#pragma once

#include "xbase/os_file.h"

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace xb {

template <class T>
struct BlockAllocator {
    using value_type = T;

    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        if (!large(n))
            return std::allocator<T>().allocate(n);
        if (void* block = allocateBlock(blockBytes(n)))
            return static_cast<T*>(block);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t n)
    {
        if (large(n))
            releaseBlock(p, blockBytes(n));
        else
            std::allocator<T>().deallocate(p, n);
    }
    friend bool operator==(const BlockAllocator&, const BlockAllocator&) { return true; }

private:
    static bool large(std::size_t n) { return n >= (std::size_t(1) << 20) / sizeof(T); }
    static std::size_t blockBytes(std::size_t n) { return (n * sizeof(T) + kHugeBlock - 1) / kHugeBlock * kHugeBlock; }
};

template <class T>
using BlockVector = std::vector<T, BlockAllocator<T>>;
using BlockString = std::basic_string<char, std::char_traits<char>, BlockAllocator<char>>;

} // namespace xb
