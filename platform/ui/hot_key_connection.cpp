#include "platform/ui/hot_key_connection.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <mutex>

namespace jov::ui {

namespace {

Display* AsDisplay(void* display) { return static_cast<Display*>(display); }

// Grab failures arrive as BadAccess errors; Xlib reports errors to one process-wide handler,
// so a grab holds this lock while it waits for the answer.
std::mutex gGrabLock;
bool gGrabFailed = false;

int RecordGrabError(Display*, XErrorEvent* event) {
    if (event->error_code == BadAccess) gGrabFailed = true;
    return 0;
}

// The lock-key states a grab is repeated for: none, CapsLock, NumLock, both.
constexpr std::array<unsigned, 4> kLockMasks = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

unsigned MaskOf(unsigned modifiers) {
    unsigned mask = 0;
    if (modifiers & HotKeyConnection::kAlt) mask |= Mod1Mask;
    if (modifiers & HotKeyConnection::kControl) mask |= ControlMask;
    if (modifiers & HotKeyConnection::kShift) mask |= ShiftMask;
    return mask;
}

unsigned ModifiersOf(unsigned mask) {
    unsigned modifiers = 0;
    if (mask & Mod1Mask) modifiers |= HotKeyConnection::kAlt;
    if (mask & ControlMask) modifiers |= HotKeyConnection::kControl;
    if (mask & ShiftMask) modifiers |= HotKeyConnection::kShift;
    return modifiers;
}

KeySym KeySymOf(unsigned virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + (virtualKey - '0');
    return NoSymbol;
}

unsigned VirtualKeyOf(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return 'A' + static_cast<unsigned>(sym - XK_a);
    if (sym >= XK_A && sym <= XK_Z) return 'A' + static_cast<unsigned>(sym - XK_A);
    if (sym >= XK_0 && sym <= XK_9) return '0' + static_cast<unsigned>(sym - XK_0);
    return 0;
}

}  // namespace

HotKeyConnection::~HotKeyConnection() { Close(); }

bool HotKeyConnection::Open() {
    if (display_) return true;
    display_ = XOpenDisplay(nullptr);
    if (!display_) return false;
    XSelectInput(AsDisplay(display_), DefaultRootWindow(AsDisplay(display_)), KeyPressMask);
    return true;
}

void HotKeyConnection::Close() {
    if (!display_) return;
    XCloseDisplay(AsDisplay(display_));
    display_ = nullptr;
}

int HotKeyConnection::Descriptor() const { return display_ ? ConnectionNumber(AsDisplay(display_)) : -1; }

std::uint32_t HotKeyConnection::AddAtom(const char* name) {
    return display_ ? static_cast<std::uint32_t>(XInternAtom(AsDisplay(display_), name, False)) : 0;
}

std::uint32_t HotKeyConnection::FindAtom(const char* name) {
    return display_ ? static_cast<std::uint32_t>(XInternAtom(AsDisplay(display_), name, True)) : 0;
}

bool HotKeyConnection::KeyOf(unsigned modifiers, unsigned virtualKey, Grabbed& grabbed) const {
    KeySym sym = KeySymOf(virtualKey);
    if (!display_ || sym == NoSymbol) return false;
    grabbed.keycode = XKeysymToKeycode(AsDisplay(display_), sym);
    grabbed.mask = MaskOf(modifiers);
    return grabbed.keycode != 0;
}

bool HotKeyConnection::Grab(unsigned modifiers, unsigned virtualKey) {
    Grabbed key{};
    if (!KeyOf(modifiers, virtualKey, key)) return false;
    Display* display = AsDisplay(display_);
    std::lock_guard<std::mutex> lock(gGrabLock);
    XSync(display, False);
    gGrabFailed = false;
    XErrorHandler previous = XSetErrorHandler(RecordGrabError);
    for (unsigned lockMask : kLockMasks)
        XGrabKey(display, static_cast<int>(key.keycode), key.mask | lockMask, DefaultRootWindow(display),
                 False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    bool failed = gGrabFailed;
    XSetErrorHandler(previous);
    if (failed) {
        // Some of the four may have been granted: give them back.
        for (unsigned lockMask : kLockMasks)
            XUngrabKey(display, static_cast<int>(key.keycode), key.mask | lockMask,
                       DefaultRootWindow(display));
        XSync(display, False);
    }
    return !failed;
}

void HotKeyConnection::Ungrab(unsigned modifiers, unsigned virtualKey) {
    Grabbed key{};
    if (!KeyOf(modifiers, virtualKey, key)) return;
    Display* display = AsDisplay(display_);
    for (unsigned lockMask : kLockMasks)
        XUngrabKey(display, static_cast<int>(key.keycode), key.mask | lockMask, DefaultRootWindow(display));
    XFlush(display);
}

void HotKeyConnection::ReadKeys(const std::function<void(unsigned, unsigned)>& onKey) {
    if (!display_) return;
    Display* display = AsDisplay(display_);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress) continue;
        KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(event.xkey.keycode), 0, 0);
        unsigned virtualKey = VirtualKeyOf(sym);
        // The press made the grab active: this connection holds the whole keyboard until the key
        // goes up. It is handed back at once, so that what the key opens (a menu that takes the
        // keyboard) can have it while the key is still held.
        XUngrabKeyboard(display, event.xkey.time);
        XSync(display, False);
        if (virtualKey && onKey) onKey(ModifiersOf(event.xkey.state), virtualKey);
    }
}

}  // namespace jov::ui
