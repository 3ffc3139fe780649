#pragma once
// CAboutDlg: the About box's texts (dialog 100): the program's name with its version, the maker's
// notice, the maker's web address on the link button (control 1041) and the build's bitness
// (control 1046), whose resource text "32 bit" says "64 bit" once the box opens. The window shows
// them; the link opens the address in the browser.

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CAboutDlg {
  public:
    static constexpr UINT kDialogId = 100;
    static constexpr UINT kIcon = 176;
    static constexpr UINT kLinkControl = 1041;
    static constexpr UINT kBitnessControl = 1046;
    static constexpr const wchar_t* kCaption = L"About jovCompanion";
    static constexpr const wchar_t* kNameAndVersion = L"jovCompanion Version 26.1.1";
    static constexpr const wchar_t* kNotice = L"Copyright (C) Vantrell. All rights reserved.";
    static constexpr const wchar_t* kWebAddress = L"https://www.vantrell.com/";
    static constexpr const wchar_t* kResourceBitness = L"32 bit";
    static constexpr const wchar_t* kBitness = L"64 bit";

    // The window is made: the bitness text is replaced.
    void OnInitDialog() { m_bitness = kBitness; }
    const CString& GetBitnessText() const { return m_bitness; }
    // The link button: opens the maker's address; false when no browser could be started.
    bool OnLinkClicked() const;

  private:
    CString m_bitness = kResourceBitness;
};
