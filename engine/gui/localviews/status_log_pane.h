#pragma once
// CStatusLogPane: the control that shows one status log in the Status window, the log's side
// of it (CStatusLogControl) over the window kit's read-only text view. It counts as the log's
// window from the moment the Status window makes it, with a face on a desktop or headless.

#include "engine/core/status_log_control.h"
#include "platform/ui/log_text_view.h"

class CStatusLogPane : public CStatusLogControl {
  public:
    // The control id of the pane that shows its log; a hidden control has id 0.
    static constexpr unsigned kShownId = 59649;

    bool HasWindow() const override { return m_bMade; }
    int GetFirstVisibleLine() const override { return m_view.GetFirstVisibleLine(); }
    int GetLineCount() const override { return m_view.GetLineCount(); }
    int GetTextLength() const override { return m_view.GetTextLength(); }
    CString GetWindowText() const override { return m_view.GetText(); }
    // The view draws in the standard font always.
    void SetStandardFont() override {}
    void SetSel(int start, int end) override { m_view.SetSel(start, end); }
    void ReplaceSel(const CString& text) override { m_view.ReplaceSel(text); }
    void LineScroll(int lines) override { m_view.LineScroll(lines); }
    void GetTextExtent(const CString& text, int& width, int& height) override {
        m_view.GetTextExtent(text, width, height);
    }

    // Made by the Status window (the face, when there is a host); gone with it.
    void Make(jov::ui::HostWindow host) {
        m_bMade = true;
        m_view.Create(host);
    }
    void Unmake() {
        m_view.Destroy();
        m_bMade = false;
    }
    // Shown in the log pane (id kShownId) or hidden (id 0).
    void ShowInPane(bool shown) {
        m_nControlId = shown ? kShownId : 0;
        m_view.Show(shown);
    }
    unsigned GetControlId() const { return m_nControlId; }
    jov::ui::LogTextView& GetView() { return m_view; }
    const jov::ui::LogTextView& GetView() const { return m_view; }

  private:
    jov::ui::LogTextView m_view;
    bool m_bMade = false;
    unsigned m_nControlId = 0;
};
