#pragma once
// HostMemory: the blocks the host hands to the add-in inside callback results. The add-in gives
// them back with xlFree; what is still outstanding afterwards is memory the add-in failed to
// release, which tests check.

#include <cstddef>
#include <unordered_set>

#include "platform/excel/export.h"

namespace jov::excel {

class JOV_EXCEL_API HostMemory {
  public:
    HostMemory() = default;
    HostMemory(const HostMemory&) = delete;
    HostMemory& operator=(const HostMemory&) = delete;
    ~HostMemory();

    // A zeroed block; null only when the heap is exhausted.
    void* Allocate(std::size_t bytes);
    // Frees a block of this host; false (and nothing freed) for any other pointer.
    bool Release(void* block);
    bool Owns(const void* block) const;
    std::size_t Outstanding() const { return blocks_.size(); }

  private:
    std::unordered_set<void*> blocks_;
};

}  // namespace jov::excel
