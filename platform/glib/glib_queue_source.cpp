#include "platform/glib/glib_queue_source.h"

namespace jov::glib {

namespace {

// Messages handled per dispatch, so that the toolkit's own events get their turn in between.
constexpr int kMessagesPerDispatch = 64;

// The sources of the thread, counted: a source made while others serve the same queue belongs
// to a loop run inside theirs, and goes first, so that the messages posted while that loop runs
// (its WM_QUIT above all) are its own and do not end the loop it runs in.
thread_local int tSourcesOnThread = 0;

}  // namespace

struct GlibQueueSource::Source {
    GSource base;
    GlibQueueSource* owner;
};

GlibQueueSource::GlibQueueSource(GMainContext* context, Handler handle, QuitHandler onQuit)
    : handle_(std::move(handle)), onQuit_(std::move(onQuit)) {
    if (driver_.Descriptor() < 0) return;
    static GSourceFuncs funcs = {&GlibQueueSource::Prepare,
                                 &GlibQueueSource::Check,
                                 &GlibQueueSource::Dispatch,
                                 nullptr,
                                 nullptr,
                                 nullptr};
    source_ = g_source_new(&funcs, sizeof(Source));
    reinterpret_cast<Source*>(source_)->owner = this;
    g_source_set_name(source_, "jov message queue");
    g_source_set_can_recurse(source_, TRUE);
    g_source_set_priority(source_, G_PRIORITY_DEFAULT - tSourcesOnThread++);
    descriptorTag_ = g_source_add_unix_fd(source_, driver_.Descriptor(), G_IO_IN);
    GMainContext* target = context ? context : g_main_context_get_thread_default();
    g_source_attach(source_, target);  // a null context is the global default one
}

GlibQueueSource::~GlibQueueSource() {
    if (!source_) return;
    --tSourcesOnThread;
    g_source_destroy(source_);
    g_source_unref(source_);
}

bool GlibQueueSource::HasWork() const { return driver_.MillisecondsToWork() == 0; }

gboolean GlibQueueSource::Prepare(GSource* source, gint* timeout) {
    *timeout = reinterpret_cast<Source*>(source)->owner->driver_.MillisecondsToWork();
    return *timeout == 0;
}

gboolean GlibQueueSource::Check(GSource* source) {
    auto* self = reinterpret_cast<Source*>(source)->owner;
    return (g_source_query_unix_fd(source, self->descriptorTag_) & G_IO_IN) || self->HasWork();
}

gboolean GlibQueueSource::Dispatch(GSource* source, GSourceFunc, gpointer) {
    reinterpret_cast<Source*>(source)->owner->Serve();
    return G_SOURCE_CONTINUE;
}

void GlibQueueSource::Serve() {
    int exitCode = 0;
    if (!driver_.Drain(handle_, kMessagesPerDispatch, &exitCode) && onQuit_) onQuit_(exitCode);
}

}  // namespace jov::glib
