#pragma once
// CWorkerStatusRow: one line of the worker status board, one per worker slot. The row is its
// own lock: a writer changes a text only while it holds the row, and a reader holds it only
// while it copies one text. The two flags are read without the lock (atomic bytes).

#include <array>
#include <atomic>
#include <cstddef>

#include "platform/win/critical_section.h"
#include "platform/win/cstring.h"
#include "platform/win/single_lock.h"

class CWorkerStatusRow : public CCriticalSection {
  public:
    // The texts a row carries besides its flags.
    enum class Text : std::size_t { Message1, Message2, Message3, Symbol };

    // 0 while the worker runs.
    std::atomic<bool> idle{true};
    // 0 when the worker is switched off, whatever its idle flag holds.
    std::atomic<bool> active{true};

    // A copy of one text, taken under the row's lock.
    CString CopyText(Text which) {
        CSingleLock lock(this, TRUE);
        return texts_[static_cast<std::size_t>(which)];
    }
    void SetText(Text which, const CString& text) {
        CSingleLock lock(this, TRUE);
        texts_[static_cast<std::size_t>(which)] = text;
    }

  private:
    std::array<CString, 4> texts_;
};

// The board: one row per worker slot, row 0 the historic worker's.
inline constexpr std::size_t kWorkerStatusRowCount = 11;
using CWorkerStatusBoard = std::array<CWorkerStatusRow, kWorkerStatusRowCount>;
