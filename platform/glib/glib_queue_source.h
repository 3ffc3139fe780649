#pragma once
// A GLib source that serves the calling thread's message queue (posted and sent messages,
// timers, the outside sources of AddMessageWaitSource) from a GLib main loop running on that
// thread, so that a thread whose main loop is a toolkit's (GTK) still answers the platform's
// messages. The source may recurse: a handler that opens a modal loop (a nested
// g_main_loop_run, a dialog) keeps worker messages, timers and cross-thread SendMessage flowing.
// A loop run inside that handler with a source of its own (made later on the same thread) gets
// the queue first: a PostQuitMessage while it runs ends it, and the outer loop goes on.

#include <glib.h>

#include <functional>

#include "platform/win/thread_queue_driver.h"

namespace jov::glib {

class GlibQueueSource {
  public:
    using Handler = jov::win::ThreadQueueDriver::Handler;
    using QuitHandler = std::function<void(int exitCode)>;

    // Attaches to `context` (the thread-default context when null). `handle` gets each posted
    // message and timer tick (DispatchMessage when empty); `onQuit` gets the exit code of a
    // PostQuitMessage, typically to quit the main loop.
    explicit GlibQueueSource(GMainContext* context = nullptr, Handler handle = {}, QuitHandler onQuit = {});
    ~GlibQueueSource();
    GlibQueueSource(const GlibQueueSource&) = delete;
    GlibQueueSource& operator=(const GlibQueueSource&) = delete;

    // False when the queue's descriptor could not be made; the source is then not attached.
    bool IsAttached() const { return source_ != nullptr; }

  private:
    struct Source;

    static gboolean Prepare(GSource* source, gint* timeout);
    static gboolean Check(GSource* source);
    static gboolean Dispatch(GSource* source, GSourceFunc callback, gpointer data);
    bool HasWork() const;
    void Serve();

    jov::win::ThreadQueueDriver driver_;
    Handler handle_;
    QuitHandler onQuit_;
    GSource* source_ = nullptr;
    gpointer descriptorTag_ = nullptr;
};

}  // namespace jov::glib
