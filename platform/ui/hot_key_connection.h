#pragma once
// Global hot keys on X11: a connection of its own to the display on which key combinations are
// grabbed on the root window, so that they reach this program whichever window has the focus.
// Each combination is grabbed with and without NumLock and CapsLock, so that the lock keys do
// not stop it. The owner watches Descriptor() (readable when the display sent something) and
// calls ReadKeys() then; the connection never blocks. A pressed combination does not keep the
// keyboard: it is free again before the owner hears of the key.

#include <cstdint>
#include <functional>

namespace jov::ui {

class HotKeyConnection {
  public:
    // Windows' modifier bits, as RegisterHotKey takes them.
    static constexpr unsigned kAlt = 0x0001;
    static constexpr unsigned kControl = 0x0002;
    static constexpr unsigned kShift = 0x0004;

    HotKeyConnection() = default;
    ~HotKeyConnection();
    HotKeyConnection(const HotKeyConnection&) = delete;
    HotKeyConnection& operator=(const HotKeyConnection&) = delete;

    // Opens the connection to $DISPLAY; false when there is no display.
    bool Open();
    void Close();
    bool IsOpen() const { return display_ != nullptr; }
    int Descriptor() const;

    // The display's atom of that name, made when missing; 0 on failure.
    std::uint32_t AddAtom(const char* name);
    // The atom of that name when it exists; 0 otherwise.
    std::uint32_t FindAtom(const char* name);

    // Grabs modifiers + virtual key (a letter or digit, 'A'..'Z', '0'..'9'); false when another
    // client holds the combination or the key has no key code here. A failed grab leaves
    // nothing grabbed.
    bool Grab(unsigned modifiers, unsigned virtualKey);
    void Ungrab(unsigned modifiers, unsigned virtualKey);

    // Reads what the display sent without waiting; calls onKey for every grabbed combination
    // pressed.
    void ReadKeys(const std::function<void(unsigned modifiers, unsigned virtualKey)>& onKey);

  private:
    struct Grabbed {
        unsigned keycode;
        unsigned mask;
    };
    bool KeyOf(unsigned modifiers, unsigned virtualKey, Grabbed& grabbed) const;

    void* display_ = nullptr;  // Display*
};

}  // namespace jov::ui
