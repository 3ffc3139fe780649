#include "platform/ui/toolkit_idle.h"

#include <wx/app.h>

namespace jov::ui {

struct ToolkitIdle::Source {
    GSource base;
    ToolkitIdle* owner;
};

ToolkitIdle& ToolkitIdle::OwnerOf(GSource* source) { return *reinterpret_cast<Source*>(source)->owner; }

void ToolkitIdle::RequestTurn() {
    // The loop may be waiting (the request comes from another thread): wake it, once until the
    // turn has come.
    if (!wanted_.exchange(true)) g_main_context_wakeup(g_main_context_default());
}

void ToolkitIdle::Attach() {
    if (source_) return;
    static GSourceFuncs funcs = {
        &ToolkitIdle::Prepare, &ToolkitIdle::Check, &ToolkitIdle::Dispatch, nullptr, nullptr, nullptr};
    source_ = g_source_new(&funcs, sizeof(Source));
    reinterpret_cast<Source*>(source_)->owner = this;
    g_source_set_name(source_, "toolkit idle");
    // Below every other source: the turn comes when what is ready has run, before the wait.
    g_source_set_priority(source_, G_PRIORITY_LOW);
    // An idle handler that opens a modal window still gets turns inside it.
    g_source_set_can_recurse(source_, TRUE);
    g_source_attach(source_, g_main_context_default());
    // What the toolkit's windows receive (input, exposure, a new size) calls for a turn after it;
    // the toolkit registered the widget type as it started.
    if (const GType widget = g_type_from_name("GtkWidget")) {
        eventSignal_ = g_signal_lookup("event", widget);
        sizeSignal_ = g_signal_lookup("size-allocate", widget);
        if (eventSignal_)
            eventHook_ = g_signal_add_emission_hook(eventSignal_, 0, &OnWidgetSignal, this, nullptr);
        if (sizeSignal_)
            sizeHook_ = g_signal_add_emission_hook(sizeSignal_, 0, &OnWidgetSignal, this, nullptr);
    }
}

void ToolkitIdle::Detach() {
    if (eventHook_) g_signal_remove_emission_hook(eventSignal_, eventHook_);
    if (sizeHook_) g_signal_remove_emission_hook(sizeSignal_, sizeHook_);
    eventHook_ = sizeHook_ = 0;
    if (!source_) return;
    g_source_destroy(source_);
    g_source_unref(source_);
    source_ = nullptr;
}

gboolean ToolkitIdle::Prepare(GSource* source, gint* timeout) {
    *timeout = -1;
    return OwnerOf(source).wanted_.load();
}

gboolean ToolkitIdle::Check(GSource* source) { return OwnerOf(source).wanted_.load(); }

gboolean ToolkitIdle::Dispatch(GSource* source, GSourceFunc, gpointer) {
    OwnerOf(source).RunTurn();
    return G_SOURCE_CONTINUE;
}

gboolean ToolkitIdle::OnWidgetSignal(GSignalInvocationHint*, guint, const GValue*, gpointer self) {
    static_cast<ToolkitIdle*>(self)->RequestTurn();
    return TRUE;  // the hook stays for every later signal
}

void ToolkitIdle::RunTurn() {
    wanted_.store(false);
    g_source_set_ready_time(source_, -1);
    if (held_.load() || !wxTheApp) return;
    // As the toolkit's own loop does: the queued events first, then idle events for as long as
    // a handler asks for more and nothing else waits.
    bool more = false;
    do {
        wxTheApp->ProcessPendingEvents();
        more = wxTheApp->ProcessIdle();
        ++busyRounds_;
    } while (more && busyRounds_ < kRoundsBeforePause && !g_main_context_pending(g_main_context_default()));
    if (!more) {
        busyRounds_ = 0;
    } else if (busyRounds_ < kRoundsBeforePause) {
        wanted_.store(true);  // back right after what is ready now
    } else {
        busyRounds_ = 0;
        g_source_set_ready_time(source_, g_source_get_time(source_) + kPauseMs * G_TIME_SPAN_MILLISECOND);
    }
}

}  // namespace jov::ui
