#pragma once
// The few GTK 3 (and cairo) calls the layer makes below wxWidgets, where the toolkit offers no way of its
// own (how a popup menu opens, a menu item's label drawn bold). Debian's wxWidgets development package brings
// neither GTK's headers nor its link library, so the calls are looked up in the GTK library the toolkit has
// loaded, with the types GTK 3 gives them (its interface is frozen). Only the layer's own
// sources include this file.

#include <glib-object.h>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkMenu GtkMenu;
typedef struct _GtkBin GtkBin;
typedef struct _GtkLabel GtkLabel;
typedef struct _GtkContainer GtkContainer;
typedef union _GdkEvent GdkEvent;
typedef struct _GdkDisplay GdkDisplay;
typedef struct _GdkKeymap GdkKeymap;
typedef struct _cairo cairo_t;
typedef struct _GdkWindow GdkWindow;
typedef struct _GtkCssProvider GtkCssProvider;
typedef struct _GtkStyleContext GtkStyleContext;
typedef struct _GtkStyleProvider GtkStyleProvider;
typedef struct _GError GError;
typedef struct _GtkWindow GtkWindow;

namespace jov::ui::gtk {

// Where a menu shows: its top-left corner in screen coordinates.
using MenuPositionFunc = void (*)(GtkMenu* menu, gint* x, gint* y, gboolean* pushIn, gpointer data);

struct Requisition {
    gint width;
    gint height;
};

// A widget's place and size (GTK's GtkAllocation, GDK's GdkRectangle).
struct Rectangle {
    int x, y, width, height;
};

// A cairo context's clip as rectangles (cairo's cairo_rectangle_list_t; status 0 is success).
struct CairoRectangle {
    double x, y, width, height;
};
struct CairoRectangleList {
    int status;
    CairoRectangle* rectangles;
    int count;
};

struct Calls {
    void (*menuPopup)(GtkMenu* menu, GtkWidget* parentMenuShell, GtkWidget* parentMenuItem,
                      MenuPositionFunc func, gpointer data, guint button, guint32 activateTime) = nullptr;
    gboolean (*widgetGetVisible)(GtkWidget* widget) = nullptr;
    void (*widgetGetPreferredSize)(GtkWidget* widget, Requisition* minimum, Requisition* natural) = nullptr;
    // The time stamp of the event being handled; 0 outside an event.
    guint32 (*currentEventTime)() = nullptr;
    // A copy of the event being handled (null outside an event), where on the screen it happened,
    // and the copy's release.
    GdkEvent* (*currentEvent)() = nullptr;
    gboolean (*eventGetRootCoords)(const GdkEvent* event, gdouble* x, gdouble* y) = nullptr;
    void (*eventFree)(GdkEvent* event) = nullptr;
    bool CanReadEventPlace() const { return currentEvent && eventGetRootCoords && eventFree; }
    // A menu item's label: the item's one child, its text with '_' before the mnemonic, and the
    // same set as Pango markup.
    GtkWidget* (*binGetChild)(GtkBin* bin) = nullptr;
    const gchar* (*labelGetLabel)(GtkLabel* label) = nullptr;
    void (*labelSetMarkupWithMnemonic)(GtkLabel* label, const gchar* markup) = nullptr;
    // A widget's tip (a menu item's, which the toolkit offers no call for).
    void (*widgetSetTooltipText)(GtkWidget* widget, const gchar* text) = nullptr;
    // A menu item's picture drawn whatever the desktop's setting for pictures in menus (which
    // GTK 3 turns off by default).
    void (*imageMenuItemSetAlwaysShowImage)(GtkWidget* item, gboolean always) = nullptr;
    // A shown dialog answers as if its button of that response (GTK_RESPONSE_CANCEL...) were
    // pressed: the loop that runs it ends.
    void (*dialogResponse)(GtkWidget* dialog, gint responseId) = nullptr;
    // Every toplevel window of the process (the list is the caller's to free, not its windows),
    // whether one is modal, and the type of GTK's dialogs: the dialogs that GTK runs in loops of
    // its own (printing, page setup) show nowhere else.
    GList* (*windowListToplevels)() = nullptr;
    gboolean (*windowGetModal)(GtkWindow* window) = nullptr;
    GType (*dialogGetType)() = nullptr;
    bool CanFindModalDialogs() const {
        return dialogResponse && windowListToplevels && windowGetModal && dialogGetType && widgetGetVisible;
    }
    // A shown window's children placed and sized now, as GTK would when it next lays it out.
    void (*containerCheckResize)(GtkContainer* container) = nullptr;
    // Whether a widget has its window on the display yet, the window made for it, and the place
    // and size a widget is given among its parent's (a top-level window's: its own size).
    gboolean (*widgetGetRealized)(GtkWidget* widget) = nullptr;
    void (*widgetRealize)(GtkWidget* widget) = nullptr;
    void (*widgetGetAllocation)(GtkWidget* widget, Rectangle* allocation) = nullptr;
    void (*widgetSetAllocation)(GtkWidget* widget, const Rectangle* allocation) = nullptr;
    bool CanRealizeAtSize() const {
        return widgetGetRealized && widgetRealize && widgetGetAllocation && widgetSetAllocation;
    }
    // Whether a widget shows on the display now, and where on the screen a shown top-level
    // window's frame has its corner, as the display has it now.
    gboolean (*widgetGetMapped)(GtkWidget* widget) = nullptr;
    void (*windowGetRootOrigin)(GdkWindow* window, gint* x, gint* y) = nullptr;
    bool CanReadShownOrigin() const { return widgetGetMapped && widgetGetWindow && windowGetRootOrigin; }
    // The lock keys of the keyboard as the display has them now.
    GdkDisplay* (*displayGetDefault)() = nullptr;
    GdkKeymap* (*keymapForDisplay)(GdkDisplay* display) = nullptr;
    gboolean (*capsLockState)(GdkKeymap* keymap) = nullptr;
    gboolean (*numLockState)(GdkKeymap* keymap) = nullptr;
    gboolean (*scrollLockState)(GdkKeymap* keymap) = nullptr;
    bool CanReadLockKeys() const {
        return displayGetDefault && keymapForDisplay && capsLockState && numLockState && scrollLockState;
    }
    // The clip of a drawing context, in its user coordinates, and the list's release.
    CairoRectangleList* (*cairoCopyClipRectangleList)(cairo_t* context) = nullptr;
    void (*cairoRectangleListDestroy)(CairoRectangleList* list) = nullptr;
    // A widget's own style sheet (a menu's room for its logo strip), and what its draw handler
    // needs to paint in that room.
    GtkCssProvider* (*cssProviderNew)() = nullptr;
    gboolean (*cssProviderLoadFromData)(GtkCssProvider* provider, const gchar* data, gssize length,
                                        GError** error) = nullptr;
    GtkStyleContext* (*widgetGetStyleContext)(GtkWidget* widget) = nullptr;
    void (*styleContextAddProvider)(GtkStyleContext* context, GtkStyleProvider* provider,
                                    guint priority) = nullptr;
    int (*widgetGetAllocatedHeight)(GtkWidget* widget) = nullptr;
    GdkWindow* (*widgetGetWindow)(GtkWidget* widget) = nullptr;
    gboolean (*cairoShouldDrawWindow)(cairo_t* context, GdkWindow* window) = nullptr;
    bool CanStyleAndPaintWidgets() const {
        return cssProviderNew && cssProviderLoadFromData && widgetGetStyleContext &&
               styleContextAddProvider && widgetGetAllocatedHeight && widgetGetWindow &&
               cairoShouldDrawWindow;
    }
    bool Complete() const {
        return menuPopup && widgetGetVisible && widgetGetPreferredSize && currentEventTime;
    }
    bool CanMarkUpLabels() const { return binGetChild && labelGetLabel && labelSetMarkupWithMnemonic; }
};

// The calls, looked up once; Complete() is false when the toolkit has not loaded GTK 3.
const Calls& GetCalls();

}  // namespace jov::ui::gtk
