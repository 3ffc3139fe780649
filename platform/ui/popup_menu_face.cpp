#include <glib.h>
#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>
#include <wx/menu.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/gtk_calls.h"
#include "platform/ui/resource_bitmaps.h"
#include "platform/ui/wx_face.h"
#include "platform/win/cmd_ui.h"
#include "platform/win/frame_wnd.h"

namespace jov::ui {

namespace {

// How long a menu keeps asking for the keyboard and pointer when another program holds them
// (the hot key that opened it, a window manager between two moves), and how often.
constexpr auto kGrabPatience = std::chrono::milliseconds(1500);
constexpr auto kGrabRetry = std::chrono::milliseconds(25);

}  // namespace

// The toolkit's menu of one Track call.
class PopupMenu::ToolkitShown final : public PopupMenu::Shown {
  public:
    // A frame owner's update handlers set each item's state and text as the menu opens; an
    // item no handler of the frame's routing takes is shown disabled.
    ToolkitShown(const PopupMenu& model, CFrameWnd* frame) : frame_(frame) {
        Fill(menu_, model);
        ShowLogo(model.GetLogo());
    }
    ~ToolkitShown() override {
        for (gulong handler : handlers_) g_signal_handler_disconnect(G_OBJECT(menu_.m_menu), handler);
    }

    // Shows the menu with its corner at the point and waits until it closes; the toolkit's item
    // id picked, 0 for none. The menu is placed by the program, not by a window manager, and
    // holds the keyboard and pointer while it is open, as a menu of the desktop does.
    int Pop(POINT at) override {
        const gtk::Calls& calls = gtk::GetCalls();
        if (!calls.Complete()) return 0;
        GtkWidget* widget = static_cast<GtkWidget*>(menu_.m_menu);
        handlers_.push_back(
            g_signal_connect(G_OBJECT(widget), "hide", G_CALLBACK(&ToolkitShown::OnHide), this));
        handlers_.push_back(g_signal_connect(G_OBJECT(widget), "button-press-event",
                                             G_CALLBACK(&ToolkitShown::OnButtonPress), this));
        handlers_.push_back(g_signal_connect(G_OBJECT(widget), "button-release-event",
                                             G_CALLBACK(&ToolkitShown::OnButtonRelease), this));
        at_ = at;
        // The menu shows only once it holds the keyboard and the pointer; while another program
        // holds one of them (the hot key pressed a moment ago) it is asked again.
        const auto giveUp = std::chrono::steady_clock::now() + kGrabPatience;
        for (;;) {
            open_ = true;
            calls.menuPopup(reinterpret_cast<GtkMenu*>(widget), nullptr, nullptr, &ToolkitShown::Place, this,
                            0, calls.currentEventTime());
            if (calls.widgetGetVisible(widget)) break;
            open_ = false;
            if (dismissed_ || std::chrono::steady_clock::now() >= giveUp) return 0;
            const auto next = std::chrono::steady_clock::now() + kGrabRetry;
            while (std::chrono::steady_clock::now() < next && !dismissed_) {
                if (!g_main_context_iteration(nullptr, FALSE))
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // Modal: the toolkit's loop runs inside until the menu closes, the thread's queue with it.
        while (open_) g_main_context_iteration(nullptr, TRUE);
        return picked_;
    }

    // The command of the toolkit's item id; 0 for none.
    UINT CommandOf(int itemId) const override {
        if (itemId <= 0 || static_cast<std::size_t>(itemId) > commands_.size()) return 0;
        return commands_[static_cast<std::size_t>(itemId) - 1];
    }

    // The toolkit offers no call that closes a shown menu: its menu shell's own cancel action
    // (what Escape runs) does. A menu still waiting for its grab gives up.
    void Cancel() override {
        dismissed_ = true;
        if (void* shell = menu_.m_menu) g_signal_emit_by_name(G_OBJECT(shell), "cancel");
    }

  private:
    // The logo strip: the menu's own style sheet gives its items room on the left, and a draw
    // handler run after the menu's own paints the image and the gradient there.
    void ShowLogo(const PopupMenu::Logo& logo) {
        const gtk::Calls& calls = gtk::GetCalls();
        if (logo.image == 0 || wxDisplayDepth() <= 8 || !calls.CanStyleAndPaintWidgets() || !menu_.m_menu)
            return;
        logoImage_ = ResourceImage(logo.image, 0);
        if (!logoImage_.IsOk()) return;
        logo_ = logo;
        auto* widget = static_cast<GtkWidget*>(menu_.m_menu);
        GtkCssProvider* sheet = calls.cssProviderNew();
        const std::string css = "menu { padding-left: " + std::to_string(logoImage_.GetWidth()) + "px; }";
        calls.cssProviderLoadFromData(sheet, css.c_str(), -1, nullptr);
        constexpr guint kApplicationPriority = 600;  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION
        calls.styleContextAddProvider(calls.widgetGetStyleContext(widget),
                                      reinterpret_cast<GtkStyleProvider*>(sheet), kApplicationPriority);
        g_object_unref(sheet);
        handlers_.push_back(
            g_signal_connect_after(G_OBJECT(widget), "draw", G_CALLBACK(&ToolkitShown::OnDrawLogo), this));
    }
    static gboolean OnDrawLogo(GtkWidget* widget, cairo_t* context, gpointer self) {
        auto* shown = static_cast<ToolkitShown*>(self);
        const gtk::Calls& calls = gtk::GetCalls();
        // The menu paints its own window and the window of its items: the strip is on its own.
        if (!calls.cairoShouldDrawWindow(context, calls.widgetGetWindow(widget))) return FALSE;
        wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
        if (!renderer) return FALSE;
        std::unique_ptr<wxGraphicsContext> paint(renderer->CreateContextFromNativeContext(context));
        if (!paint) return FALSE;
        const wxBitmap& image = shown->logoImage_;
        const double width = image.GetWidth(), top = image.GetHeight();
        const double height = calls.widgetGetAllocatedHeight(widget);
        paint->DrawBitmap(image, 0, 0, width, top);
        if (height > top) {
            const auto colour = [](COLORREF rgb) {
                return wxColour(static_cast<unsigned char>(rgb & 0xFF),
                                static_cast<unsigned char>((rgb >> 8) & 0xFF),
                                static_cast<unsigned char>((rgb >> 16) & 0xFF));
            };
            paint->SetPen(*wxTRANSPARENT_PEN);
            paint->SetBrush(paint->CreateLinearGradientBrush(
                0, 0, width, 0, colour(shown->logo_.gradientFrom), colour(shown->logo_.gradientTo)));
            paint->DrawRectangle(0, top, width, height - top);
        }
        return FALSE;
    }

    // The toolkit takes item ids below 0x7fff only, and commands run up to 0xffff: its items
    // are numbered 1, 2, ... in the order they are added, and mapped back.
    void Fill(wxMenu& menu, const PopupMenu& model) {
        menu.Bind(wxEVT_MENU, [this](wxCommandEvent& event) { picked_ = event.GetId(); });
        for (const Item& item : model.GetItems()) {
            if (item.submenu) {
                auto* submenu = new wxMenu;
                Fill(*submenu, *item.submenu);
                menu.AppendSubMenu(submenu, wxString(item.text.GetString()));
            } else if (item.IsSeparator()) {
                menu.AppendSeparator();
            } else {
                CCmdUI state(item.id);
                if (frame_) state.DoUpdate(frame_, TRUE);
                const CString& text = state.IsTextChanged() ? state.GetText() : item.text;
                commands_.push_back(item.id);
                const int itemId = static_cast<int>(commands_.size());
                wxMenuItem* shown = menu.Append(itemId, wxString(text.GetString()));
                if (!state.IsEnabled()) menu.Enable(itemId, false);
                if (item.id == model.GetDefaultItem()) ShowBold(*shown);
                if (!item.tip.IsEmpty()) ShowTip(*shown, item.tip);
            }
        }
    }

    // The toolkit draws no item bold of its own: the label's text, mnemonic kept, is set again as
    // bold markup.
    static void ShowBold(wxMenuItem& item) {
        const gtk::Calls& calls = gtk::GetCalls();
        if (!calls.CanMarkUpLabels() || !item.GetMenuItem()) return;
        GtkWidget* child = calls.binGetChild(reinterpret_cast<GtkBin*>(item.GetMenuItem()));
        const GType labelType = g_type_from_name("GtkLabel");
        if (!child || labelType == 0 || !G_TYPE_CHECK_INSTANCE_TYPE(child, labelType)) return;
        auto* label = reinterpret_cast<GtkLabel*>(child);
        const gchar* text = calls.labelGetLabel(label);
        gchar* escaped = g_markup_escape_text(text ? text : "", -1);
        gchar* markup = g_strconcat("<b>", escaped, "</b>", nullptr);
        calls.labelSetMarkupWithMnemonic(label, markup);
        g_free(markup);
        g_free(escaped);
    }

    // The toolkit's menu items have no tip of their own: GTK's widget tip is set on the item.
    static void ShowTip(wxMenuItem& item, const CString& tip) {
        const gtk::Calls& calls = gtk::GetCalls();
        if (!calls.widgetSetTooltipText || !item.GetMenuItem()) return;
        calls.widgetSetTooltipText(static_cast<GtkWidget*>(item.GetMenuItem()), tip.ToUtf8().c_str());
    }

    // As on Windows: the corner at the point, the menu opening to the left of it or above it
    // where it would leave the work area on the right or at the bottom, and moved inside the
    // work area where it fits on neither side.
    static void Place(GtkMenu* menu, gint* x, gint* y, gboolean* pushIn, gpointer self) {
        const POINT at = static_cast<ToolkitShown*>(self)->at_;
        gtk::Requisition size{0, 0};
        gtk::GetCalls().widgetGetPreferredSize(reinterpret_cast<GtkWidget*>(menu), nullptr, &size);
        const int display = wxDisplay::GetFromPoint(wxPoint(at.x, at.y));
        const wxRect area =
            wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        *x = PlaceAlong(at.x, size.width, area.GetLeft(), area.GetRight() + 1);
        *y = PlaceAlong(at.y, size.height, area.GetTop(), area.GetBottom() + 1);
        // A menu taller than the work area scrolls.
        *pushIn = FALSE;
    }
    static int PlaceAlong(int at, int length, int low, int high) {
        int start = at + length > high && at - length >= low ? at - length : at;
        start = std::min(start, high - length);
        return std::max(start, low);
    }
    static void OnHide(GtkWidget*, gpointer self) { static_cast<ToolkitShown*>(self)->open_ = false; }
    static gboolean OnButtonPress(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<ToolkitShown*>(self)->pressSeen_ = true;
        return FALSE;
    }
    // A release that no press inside the menu came before ends the click that opened the menu
    // (the button was still down as it showed): the menu stays open for the next click.
    static gboolean OnButtonRelease(GtkWidget*, GdkEvent*, gpointer self) {
        auto* shown = static_cast<ToolkitShown*>(self);
        const bool opener = !shown->pressSeen_ && !shown->openerReleased_;
        shown->openerReleased_ = true;
        return opener ? TRUE : FALSE;
    }

    CFrameWnd* frame_;
    wxMenu menu_;
    PopupMenu::Logo logo_;
    wxBitmap logoImage_;  // invalid without a strip
    std::vector<UINT> commands_;
    std::vector<gulong> handlers_;
    POINT at_{0, 0};
    bool open_ = false;
    bool dismissed_ = false;
    bool pressSeen_ = false;
    bool openerReleased_ = false;
    int picked_ = 0;
};

std::unique_ptr<PopupMenu::Shown> faces::MakePopupMenu(const PopupMenu& model, CFrameWnd* frame) {
    return std::make_unique<PopupMenu::ToolkitShown>(model, frame);
}

}  // namespace jov::ui
