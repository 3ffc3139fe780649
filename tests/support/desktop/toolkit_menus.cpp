#include "tests/support/desktop/toolkit_menus.h"

#include <dlfcn.h>
#include <glib-object.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

namespace jov::test {

namespace {

// GTK's and Pango's widgets and values, only handled through pointers here.
using Widget = void;
// The head of a Pango attribute and of its integer form (weight), as Pango lays them out.
struct PangoAttrClassHead {
    int type;
};
struct PangoAttributeHead {
    const PangoAttrClassHead* klass;
    guint startIndex;
    guint endIndex;
};
struct PangoAttrIntHead {
    PangoAttributeHead attr;
    int value;
};
constexpr int kPangoAttrWeight = 4;
constexpr int kPangoWeightBold = 700;

struct Calls {
    GList* (*listToplevels)() = nullptr;
    gboolean (*widgetGetMapped)(Widget*) = nullptr;
    gboolean (*widgetGetSensitive)(Widget*) = nullptr;
    Widget* (*binGetChild)(Widget*) = nullptr;
    GList* (*containerGetChildren)(Widget*) = nullptr;
    Widget* (*menuItemGetSubmenu)(Widget*) = nullptr;
    Widget* (*imageMenuItemGetImage)(Widget*) = nullptr;
    gboolean (*widgetGetVisible)(Widget*) = nullptr;
    const gchar* (*labelGetText)(Widget*) = nullptr;
    void* (*labelGetLayout)(Widget*) = nullptr;
    void* (*layoutGetAttributes)(void*) = nullptr;
    GSList* (*attrListGetAttributes)(void*) = nullptr;
    void (*attributeDestroy)(void*) = nullptr;
    bool Complete() const {
        return listToplevels && widgetGetMapped && widgetGetSensitive && binGetChild &&
               containerGetChildren && menuItemGetSubmenu && imageMenuItemGetImage && widgetGetVisible &&
               labelGetText && labelGetLayout && layoutGetAttributes && attrListGetAttributes &&
               attributeDestroy;
    }
};

// The libraries the toolkit loaded, which may be local to the library that loaded them: asked by
// name, never loaded here.
template <class Function>
void Find(Function& function, const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    function = handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
    if (handle) dlclose(handle);
}

// Looked up again until the toolkit has loaded GTK.
Calls LookUpCalls() {
    constexpr const char* kGtk = "libgtk-3.so.0";
    constexpr const char* kPango = "libpango-1.0.so.0";
    Calls found;
    Find(found.listToplevels, kGtk, "gtk_window_list_toplevels");
    Find(found.widgetGetMapped, kGtk, "gtk_widget_get_mapped");
    Find(found.widgetGetSensitive, kGtk, "gtk_widget_get_sensitive");
    Find(found.binGetChild, kGtk, "gtk_bin_get_child");
    Find(found.containerGetChildren, kGtk, "gtk_container_get_children");
    Find(found.menuItemGetSubmenu, kGtk, "gtk_menu_item_get_submenu");
    Find(found.imageMenuItemGetImage, kGtk, "gtk_image_menu_item_get_image");
    Find(found.widgetGetVisible, kGtk, "gtk_widget_get_visible");
    Find(found.labelGetText, kGtk, "gtk_label_get_text");
    Find(found.labelGetLayout, kGtk, "gtk_label_get_layout");
    Find(found.layoutGetAttributes, kPango, "pango_layout_get_attributes");
    Find(found.attrListGetAttributes, kPango, "pango_attr_list_get_attributes");
    Find(found.attributeDestroy, kPango, "pango_attribute_destroy");
    return found;
}

bool IsA(Widget* widget, const char* typeName) {
    const GType type = g_type_from_name(typeName);
    return widget && type != 0 && G_TYPE_CHECK_INSTANCE_TYPE(widget, type);
}

// A weight of bold or more from the label's first byte to (at least) its last, as the layout
// that draws it holds it.
bool DrawnBold(const Calls& calls, Widget* label, std::size_t length) {
    void* attributes = calls.layoutGetAttributes(calls.labelGetLayout(label));
    if (!attributes) return false;
    bool bold = false;
    GSList* list = calls.attrListGetAttributes(attributes);
    for (GSList* node = list; node; node = node->next) {
        const auto* attribute = static_cast<const PangoAttrIntHead*>(node->data);
        if (attribute->attr.klass->type == kPangoAttrWeight && attribute->attr.startIndex == 0 &&
            attribute->attr.endIndex >= length)
            bold = attribute->value >= kPangoWeightBold;
        calls.attributeDestroy(node->data);
    }
    g_slist_free(list);
    return bold;
}

ToolkitMenu ReadMenu(const Calls& calls, Widget* menu) {
    ToolkitMenu items;
    GList* children = calls.containerGetChildren(menu);
    for (GList* node = children; node; node = node->next) {
        Widget* widget = node->data;
        if (!IsA(widget, "GtkMenuItem")) continue;
        ToolkitMenuItem item;
        item.enabled = calls.widgetGetSensitive(widget) != FALSE;
        Widget* label = calls.binGetChild(widget);
        if (IsA(label, "GtkLabel")) {
            const gchar* text = calls.labelGetText(label);
            item.text = text ? text : "";
            item.bold = DrawnBold(calls, label, item.text.size());
        }
        if (IsA(widget, "GtkImageMenuItem")) {
            Widget* image = calls.imageMenuItemGetImage(widget);
            item.picture = image && calls.widgetGetVisible(image);
        }
        if (Widget* submenu = calls.menuItemGetSubmenu(widget); IsA(submenu, "GtkMenu"))
            item.submenu = ReadMenu(calls, submenu);
        items.push_back(std::move(item));
    }
    g_list_free(children);
    return items;
}

// Runs on the toolkit's thread.
std::vector<ToolkitMenu> ReadShownMenus(const Calls& calls) {
    std::vector<ToolkitMenu> menus;
    GList* windows = calls.listToplevels();
    for (GList* node = windows; node; node = node->next) {
        if (!calls.widgetGetMapped(node->data)) continue;
        Widget* child = calls.binGetChild(node->data);
        if (IsA(child, "GtkMenu")) menus.push_back(ReadMenu(calls, child));
    }
    g_list_free(windows);
    return menus;
}

// The answer, shared with the toolkit's thread: a reader that gave up leaves it to that thread.
struct Answer {
    Calls calls;
    std::mutex lock;
    std::condition_variable ready;
    std::optional<std::vector<ToolkitMenu>> menus;
};

gboolean ReadOnToolkitThread(gpointer data) {
    std::unique_ptr<std::shared_ptr<Answer>> answer(static_cast<std::shared_ptr<Answer>*>(data));
    std::vector<ToolkitMenu> menus = ReadShownMenus((*answer)->calls);
    std::lock_guard<std::mutex> hold((*answer)->lock);
    (*answer)->menus = std::move(menus);
    (*answer)->ready.notify_all();
    return G_SOURCE_REMOVE;
}

}  // namespace

std::optional<std::vector<ToolkitMenu>> ShownToolkitMenus(std::chrono::milliseconds limit) {
    auto answer = std::make_shared<Answer>();
    answer->calls = LookUpCalls();
    if (!answer->calls.Complete()) return std::nullopt;
    // GTK's widgets belong to the thread that runs its main context: the walk runs there.
    g_main_context_invoke(nullptr, &ReadOnToolkitThread, new std::shared_ptr<Answer>(answer));
    std::unique_lock<std::mutex> hold(answer->lock);
    if (!answer->ready.wait_for(hold, limit, [&] { return answer->menus.has_value(); })) return std::nullopt;
    return answer->menus;
}

const ToolkitMenuItem* FindMenuItem(const ToolkitMenu& menu, const std::string& text) {
    for (const ToolkitMenuItem& item : menu)
        if (item.text == text) return &item;
    return nullptr;
}

}  // namespace jov::test
