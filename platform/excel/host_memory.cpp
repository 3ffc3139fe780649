/*
 * Records each block it hands out in a set, so that Release frees only those and the destructor
 * frees what is left.
 */
#include "platform/excel/host_memory.h"

#include <cstdlib>

namespace jov::excel {

HostMemory::~HostMemory() {
    for (void* block : blocks_) std::free(block);
}

void* HostMemory::Allocate(std::size_t bytes) {
    // Zero bytes become one, since calloc(1, 0) may return null.
    void* block = std::calloc(1, bytes ? bytes : 1);
    if (block) blocks_.insert(block);
    return block;
}

bool HostMemory::Release(void* block) {
    auto it = blocks_.find(block);
    if (it == blocks_.end()) return false;
    blocks_.erase(it);
    std::free(block);
    return true;
}

bool HostMemory::Owns(const void* block) const { return blocks_.count(const_cast<void*>(block)) != 0; }

}  // namespace jov::excel
