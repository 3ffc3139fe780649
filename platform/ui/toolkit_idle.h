#pragma once
// The toolkit's deferred work on the thread's GLib loop: the events queued for later (CallAfter,
// events posted to a window) and the idle events (a window's deferred layout, the update of its
// commands' states, the deletion of windows closed) run at the loop's first free turn after
// something asked for them: a GTK event, a message of the thread's queue, an event queued from
// any thread. They run after what is ready then and before the loop waits again, in the loop of
// the thread and in any loop opened inside it (a modal window, a popup menu).
//
// An idle handler may ask for more idle events; they come while nothing else is ready, but
// after kRoundsBeforePause rounds in a row the loop pauses for kPauseMs (or until something asks
// again), so that a handler that always asks for more never keeps the thread busy.
// Only the toolkit's library uses this file.

#include <glib-object.h>

#include <atomic>

namespace jov::ui {

class ToolkitIdle {
  public:
    static constexpr int kRoundsBeforePause = 10;
    static constexpr int kPauseMs = 50;

    ToolkitIdle() = default;
    ToolkitIdle(const ToolkitIdle&) = delete;
    ToolkitIdle& operator=(const ToolkitIdle&) = delete;

    // Asks for a turn; from any thread, before Attach too (the turn comes once attached).
    void RequestTurn();
    // On the toolkit's thread, once the toolkit has started: serves the turns from the default
    // context and asks for one after each GTK event. Detach ends both before the toolkit goes.
    void Attach();
    void Detach();
    // While held (an assertion's report is up), turns do nothing, as the toolkit's own idle
    // processing does then.
    void SetHeld(bool held) { held_.store(held); }

  private:
    struct Source;

    static ToolkitIdle& OwnerOf(GSource* source);
    static gboolean Prepare(GSource* source, gint* timeout);
    static gboolean Check(GSource* source);
    static gboolean Dispatch(GSource* source, GSourceFunc callback, gpointer data);
    static gboolean OnWidgetSignal(GSignalInvocationHint*, guint, const GValue*, gpointer self);
    void RunTurn();

    std::atomic<bool> wanted_{false};
    std::atomic<bool> held_{false};
    GSource* source_ = nullptr;
    int busyRounds_ = 0;  // idle rounds in a row that asked for more
    unsigned eventSignal_ = 0, sizeSignal_ = 0;
    unsigned long eventHook_ = 0, sizeHook_ = 0;
};

}  // namespace jov::ui
