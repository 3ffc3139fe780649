#pragma once
// The two kinds of mutex behind a mutex handle. Internal to platform/win.

#include <memory>
#include <string_view>

#include "platform/win/export.h"
#include "platform/win/kernel_object.h"

namespace jov::win {

class JOV_WIN_API MutexObject : public KernelObject {
  public:
    // Gives up one level of the calling thread's ownership; false (ERROR_NOT_OWNER) when the
    // calling thread does not own the mutex.
    virtual bool Release() = 0;
};

// A recursive mutex of this process. A thread that ends while owning it abandons it: the
// next waiter gets it with WAIT_ABANDONED.
JOV_WIN_API std::shared_ptr<MutexObject> MakeLocalMutex();

// The mutex of that name shared by every process of the user (see named_mutex.cpp).
// `existed` tells whether any handle, in this or another process, had it open already.
// Null with the last error set when it cannot be made.
JOV_WIN_API std::shared_ptr<MutexObject> OpenNamedMutex(std::wstring_view name, bool* existed);

}  // namespace jov::win
