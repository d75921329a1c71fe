// PixelMemory.cpp: memory for surface pixels. Picture-sized blocks are carved from 2 MiB chunks the
// kernel may back with one huge page, so a data pack's pictures cost a few page faults and zeroings
// instead of one per 4 KiB page, and each block's pages are present before the decoder writes them.
#include "platform/Platform.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <new>

namespace {

// The address sanitizer keeps every block on its heap, where an overrun is caught; so does the
// browser, which has no such mapping.
#if defined(__SANITIZE_ADDRESS__)
#define VM_HEAP_PIXELS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VM_HEAP_PIXELS 1
#endif
#endif
#if defined(__EMSCRIPTEN__) || !defined(MAP_POPULATE)
#define VM_HEAP_PIXELS 1
#endif

#ifndef VM_HEAP_PIXELS
const size_t kChunkedPixels = 64 * 1024;  // smaller blocks stay on the heap
const size_t kChunk = 2 * 1024 * 1024;    // one huge page; chunks are aligned to it
const size_t kOwnMapping = kChunk / 2;    // larger blocks get a mapping of their own
const size_t kBlockAlign = 64;

// At the start of every chunk. Blocks are handed out from `top` up and never moved; a chunk goes
// back to the system when its last block does.
struct ChunkHead {
    size_t top;
    size_t live;
};

std::mutex chunkLock;
char* openChunk = nullptr;  // where new blocks are carved

size_t Rounded(size_t bytes) { return (bytes + kBlockAlign - 1) / kBlockAlign * kBlockAlign; }

ChunkHead* HeadOf(void* block)
{
    return reinterpret_cast<ChunkHead*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(kChunk - 1));
}

// A chunk aligned to its size, so that a block finds its head from its address alone.
char* MapChunk()
{
    void* mapped = mmap(nullptr, 2 * kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    uintptr_t aligned = (start + kChunk - 1) & ~uintptr_t(kChunk - 1);
    if (aligned > start) {
        munmap(mapped, aligned - start);
    }
    if (start + 2 * kChunk > aligned + kChunk) {
        munmap(reinterpret_cast<void*>(aligned + kChunk), start + 2 * kChunk - (aligned + kChunk));
    }
    char* chunk = reinterpret_cast<char*>(aligned);
    madvise(chunk, kChunk, MADV_HUGEPAGE);  // only a hint: without huge pages, small ones serve
    ChunkHead* head = reinterpret_cast<ChunkHead*>(chunk);
    head->top = kBlockAlign;
    head->live = 0;
    return chunk;
}

void* CarveBlock(size_t bytes)
{
    size_t size = Rounded(bytes);
    char* block = nullptr;
    {
        std::lock_guard<std::mutex> hold(chunkLock);
        ChunkHead* head = reinterpret_cast<ChunkHead*>(openChunk);
        if (head == nullptr || head->top + size > kChunk) {
            // A full chunk stays until its last block goes; an empty one was given back already.
            openChunk = MapChunk();
            if (openChunk == nullptr) {
                return nullptr;
            }
            head = reinterpret_cast<ChunkHead*>(openChunk);
        }
        block = openChunk + head->top;
        head->top += size;
        head->live++;
    }
#ifdef MADV_POPULATE_WRITE
    madvise(block, size, MADV_POPULATE_WRITE);  // older kernels refuse it: the pages fault in as written
#endif
    return block;
}

void GiveBackBlock(void* block, size_t bytes)
{
    size_t size = Rounded(bytes);
    std::lock_guard<std::mutex> hold(chunkLock);
    ChunkHead* head = HeadOf(block);
    char* chunk = reinterpret_cast<char*>(head);
    if (--head->live == 0) {
        if (chunk == openChunk) {
            openChunk = nullptr;
        }
        munmap(chunk, kChunk);
        return;
    }
    uintptr_t start = reinterpret_cast<uintptr_t>(block);
    if (start + size == reinterpret_cast<uintptr_t>(chunk) + head->top) {
        head->top -= size;  // the latest block: the next one reuses its room and its pages
        return;
    }
    // Inside a chunk still in use: the whole pages of the block go back to the system now, its room
    // when the chunk empties.
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t first = (start + page - 1) & ~(page - 1);
    uintptr_t last = (start + size) & ~(page - 1);
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
}
#endif

}  // namespace

void* PlatAllocatePixels(size_t bytes)
{
#ifndef VM_HEAP_PIXELS
    if (bytes > kOwnMapping) {
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        return memory == MAP_FAILED ? nullptr : memory;
    }
    if (bytes >= kChunkedPixels) {
        return CarveBlock(bytes);
    }
#endif
    return ::operator new[](bytes ? bytes : 1, std::align_val_t(64), std::nothrow);
}

void PlatFreePixels(void* memory, size_t bytes)
{
    if (!memory) {
        return;
    }
#ifndef VM_HEAP_PIXELS
    if (bytes > kOwnMapping) {
        munmap(memory, bytes);
        return;
    }
    if (bytes >= kChunkedPixels) {
        GiveBackBlock(memory, bytes);
        return;
    }
#endif
    static_cast<void>(bytes);
    ::operator delete[](memory, std::align_val_t(64));
}
