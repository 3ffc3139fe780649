#pragma once
// The property items that need an editor of their own: a duration (time span or time of day),
// a masked secret, a slider, a fixed list whose position is the setting, an image choice (the
// yes/no items) and a folder. Each keeps its value rules here; the toolkit's view gives them
// their editors and hands the edited value back through the calls below.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/property_item.h"

namespace jov::ui {

// A time span in days (an OLE time span: 0.5 is twelve hours), edited as hours, minutes and,
// unless switched off, seconds.
class CDurationProp : public CBCGPProp {
  public:
    // The span range of an OLE time span; outside it a value is carried as invalid.
    static constexpr double kMaxSpanDays = 3615897.0;
    // Differences below half a second are no change.
    static constexpr double kHalfSecond = 0.5 / 86400.0;

    CDurationProp(const CString& name, double days, const CString& description);
    PropEditor GetEditor() const override { return PropEditor::Duration; }

    void SetHoursMinutesOnly(bool on) { hoursMinutesOnly_ = on; }
    bool IsHoursMinutesOnly() const { return hoursMinutesOnly_; }
    double GetMinimum() const { return minimum_; }
    static bool IsValidSpan(double days);

    // The editor's span taken back: held at the minimum when below it (both valid), stored, and
    // the list told unless old and new differ by less than half a second.
    bool OnUpdateValue(double editedDays);
    // "HH:MM:SS" (or "HH:MM"); hours count on past 24 for spans of days; empty when invalid.
    CString FormatProperty() const override;
    // Typed "H:MM:SS" (or "H:MM"), each part a whole number; false when it is not one.
    bool TextToVar(const CString& text) override;

  private:
    double minimum_ = 0.0;
    bool hoursMinutesOnly_ = false;
};

// A secret text: shown as one "*" per character, never as itself.
class CPasswordProp : public CBCGPProp {
  public:
    CPasswordProp(const CString& name, const CString& secret, const CString& description);
    PropEditor GetEditor() const override { return PropEditor::Password; }
    CString FormatProperty() const override;
};

// A whole number chosen with a slider of the range 0 to 100.
class CSliderProp : public CBCGPProp {
  public:
    static constexpr int kMin = 0;
    static constexpr int kMax = 100;
    CSliderProp(const CString& name, std::int32_t position, const CString& description);
    PropEditor GetEditor() const override { return PropEditor::Slider; }
    // The slider's position taken back; the list is told when the number changed.
    bool OnUpdateValue(std::int32_t position);
};

// One text of a fixed list; the position of the value in the list is the setting.
class CjovPreferenceListProp : public CBCGPProp {
  public:
    // An index outside the options shows the first option.
    CjovPreferenceListProp(const CString& name, const std::vector<CString>& options, int index,
                           const CString& description);
    // The first option equal to the value (case-sensitive); 0 when none is.
    int GetSelectedIndex() const;
};

// The images an image choice draws: one glyph and colour (0xRRGGBB) per image, standing in for a
// strip of small bitmaps.
struct PropImageStrip {
    struct Image {
        CString glyph;
        std::uint32_t colour;
    };
    std::vector<Image> images;
};

// A small choice shown as an image and an optional label (the yes/no items); the value is the
// image's index, chosen from the drop-down only.
class CIconListProp : public CBCGPProp {
  public:
    // `images` is the page's strip (not owned); it offers one choice per image, so a page without
    // images offers none.
    CIconListProp(const CString& name, const PropImageStrip* images, std::int32_t index,
                  const std::vector<CString>& labels, const CString& description);
    PropEditor GetEditor() const override { return PropEditor::IconList; }

    const PropImageStrip* GetImages() const { return images_; }
    const std::vector<CString>& GetLabels() const { return labels_; }
    // The image of the value, or null when the value has none.
    const PropImageStrip::Image* GetImage() const;
    // The label of the value; empty when it has none.
    CString FormatProperty() const override;
    // The drop-down's choice n ("%d" text): stores n and tells the list when it changed.
    bool Choose(int option);
    bool TextToVar(const CString& text) override;

  private:
    const PropImageStrip* images_;
    std::vector<CString> labels_;
};

// A folder path with a button that opens the folder chooser.
class CBCGPFileProp : public CBCGPProp {
  public:
    CBCGPFileProp(const CString& name, const CString& folder, const CString& description);
    PropEditor GetEditor() const override { return PropEditor::Folder; }
};

// A text shown read-only with a button beside it; the button, captioned with what it does, runs
// what the owner set.
class CButtonProp : public CBCGPProp {
  public:
    CButtonProp(const CString& name, const CString& text, const CString& description);
    PropEditor GetEditor() const override { return PropEditor::Button; }
    void SetOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }
    void SetButtonCaption(const CString& caption) { caption_ = caption; }
    const CString& GetButtonCaption() const { return caption_; }
    // The button was pressed.
    virtual void OnClickButton();
    // Typed text is never taken.
    bool TextToVar(const CString& text) override;

  private:
    std::function<void()> onClick_;
    CString caption_ = L"...";
};

// An edit that the user made in the view: the item takes it and, when it changed, tells the
// list. Shared by every view so that one rule applies to all plain items.
bool TakeTypedText(CBCGPProp& item, const CString& text);

}  // namespace jov::ui
