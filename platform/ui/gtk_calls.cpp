#include "platform/ui/gtk_calls.h"

#include <dlfcn.h>

namespace jov::ui::gtk {

namespace {

template <class Function>
void Find(Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

const Calls& GetCalls() {
    static const Calls calls = [] {
        Calls found;
        Find(found.menuPopup, "gtk_menu_popup");
        Find(found.widgetGetVisible, "gtk_widget_get_visible");
        Find(found.widgetGetPreferredSize, "gtk_widget_get_preferred_size");
        Find(found.currentEventTime, "gtk_get_current_event_time");
        Find(found.currentEvent, "gtk_get_current_event");
        Find(found.eventGetRootCoords, "gdk_event_get_root_coords");
        Find(found.eventFree, "gdk_event_free");
        Find(found.binGetChild, "gtk_bin_get_child");
        Find(found.labelGetLabel, "gtk_label_get_label");
        Find(found.labelSetMarkupWithMnemonic, "gtk_label_set_markup_with_mnemonic");
        Find(found.widgetSetTooltipText, "gtk_widget_set_tooltip_text");
        Find(found.imageMenuItemSetAlwaysShowImage, "gtk_image_menu_item_set_always_show_image");
        Find(found.containerCheckResize, "gtk_container_check_resize");
        Find(found.dialogResponse, "gtk_dialog_response");
        Find(found.windowListToplevels, "gtk_window_list_toplevels");
        Find(found.windowGetModal, "gtk_window_get_modal");
        Find(found.dialogGetType, "gtk_dialog_get_type");
        Find(found.widgetGetRealized, "gtk_widget_get_realized");
        Find(found.widgetRealize, "gtk_widget_realize");
        Find(found.widgetGetAllocation, "gtk_widget_get_allocation");
        Find(found.widgetSetAllocation, "gtk_widget_set_allocation");
        Find(found.widgetGetMapped, "gtk_widget_get_mapped");
        Find(found.windowGetRootOrigin, "gdk_window_get_root_origin");
        Find(found.displayGetDefault, "gdk_display_get_default");
        Find(found.keymapForDisplay, "gdk_keymap_get_for_display");
        Find(found.capsLockState, "gdk_keymap_get_caps_lock_state");
        Find(found.numLockState, "gdk_keymap_get_num_lock_state");
        Find(found.scrollLockState, "gdk_keymap_get_scroll_lock_state");
        Find(found.cairoCopyClipRectangleList, "cairo_copy_clip_rectangle_list");
        Find(found.cairoRectangleListDestroy, "cairo_rectangle_list_destroy");
        Find(found.cssProviderNew, "gtk_css_provider_new");
        Find(found.cssProviderLoadFromData, "gtk_css_provider_load_from_data");
        Find(found.widgetGetStyleContext, "gtk_widget_get_style_context");
        Find(found.styleContextAddProvider, "gtk_style_context_add_provider");
        Find(found.widgetGetAllocatedHeight, "gtk_widget_get_allocated_height");
        Find(found.widgetGetWindow, "gtk_widget_get_window");
        Find(found.cairoShouldDrawWindow, "gtk_cairo_should_draw_window");
        return found;
    }();
    return calls;
}

}  // namespace jov::ui::gtk
