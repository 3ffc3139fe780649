#pragma once
// CStatusItem: one in-memory status log. Any thread appends time-stamped lines to its pending
// list under the log's mutex; the GUI thread moves the pending lines into the log's control
// when the log is on display. Nobody else ever touches a window.
//
// A log that is not on display keeps only its newest lines (kMaxPendingLines lines and
// kMaxPendingCharacters characters), so that a busy source whose log nobody opens does not
// grow the engine's memory without end.

#include <atomic>
#include <deque>

#include "engine/core/status_log_control.h"
#include "platform/win/cstring.h"
#include "platform/win/mutex.h"

class CStatusItem {
  public:
    static constexpr int kMaxPendingLines = 2000;
    static constexpr int kMaxPendingCharacters = 256 * 1024;

    CStatusItem() = default;
    CStatusItem(const CStatusItem&) = delete;
    CStatusItem& operator=(const CStatusItem&) = delete;

    // Appends "HH:MM:SS text\r\n" (local time). An empty text adds nothing; with dropRepeat a
    // text equal to the last accepted one adds nothing either. Any thread.
    void AddLine(const CString& text, bool dropRepeat);

    // Moves the pending lines into the control and scrolls so that a view that followed the
    // end keeps following it; a view scrolled up, whose last line was out of sight, stays
    // where the reader put it. Does nothing while paused, without pending lines or without a
    // control window. GUI thread only.
    void FlushToWindow();

    // Hands the log the control that shows it, or takes it back (null) before the control
    // goes. Under the log's mutex, so that no reader on another thread meets a control that is
    // going. GUI thread only.
    void SetControl(CStatusLogControl* shownIn);

    // The whole log as the user would see it after the next flush: the control's text and the
    // pending lines. Any thread.
    void GetText(CString& out);

    // The Status window's clear command: pending lines, the control's text and the last line
    // are emptied, so the next text is accepted even when it repeats. GUI thread only.
    void Clear();

    // Whether lines wait for the next flush.
    bool HasPending() const { return hasPending_.load(); }
    // Moves whenever the text that GetText gives may have changed: a reader that kept a copy
    // reads it again only then. Any thread.
    unsigned ChangeCount() const { return changes_.load(); }

    // Set by the Status window (GUI thread).
    void* treeItem = nullptr;              // the log's node in the Status window's tree
    CStatusLogControl* control = nullptr;  // the control that shows the log, when there is one
    int id = 0;                            // the source id under which the window listed the log
    bool paused = false;                   // while set, FlushToWindow does nothing
    int visibleHeight = 0;                 // pixels of the area that shows the control; 0 unset
    int charWidth = 0;                     // extent of "0" in the control, measured on first need
    int charHeight = 0;
    // Every accepted line is also written to standard output (the engine run in the foreground).
    std::atomic<bool> echoToStdout{false};
    // Written in front of each echoed line (a source's name); set before the engine's threads run.
    CString echoPrefix;

  private:
    CString PendingText() const;
    void TrimPending();

    CMutex lock_;  // pending lines, last line, the control's text
    std::deque<CString> pendingLines_;
    int pendingCharacters_ = 0;
    std::atomic<bool> hasPending_{false};
    std::atomic<unsigned> changes_{0};
    CString lastLine_;
};
