#pragma once
// A loaded web page as a program reads and fills it: its forms in document order, each with its
// INPUT elements in document order, and the page's cookie text. The page browser gives a page in
// this shape; tests give their own.

#include "platform/win/cstring.h"

namespace jov::ui {

// One INPUT element. The attributes TYPE, NAME and VALUE are the element's own (its type reads
// "text" when the page gives none, its value is what the form sends).
class IHtmlInputElement {
  public:
    virtual ~IHtmlInputElement() = default;
    virtual CString GetAttribute(const wchar_t* name) const = 0;
    virtual void SetAttribute(const wchar_t* name, const CString& value) = 0;
};

// One form of a loaded page with its INPUT elements in document order.
class IHtmlForm {
  public:
    virtual ~IHtmlForm() = default;
    virtual int GetInputCount() const = 0;
    virtual IHtmlInputElement* GetInput(int index) = 0;
    virtual void Submit() = 0;
};

// A loaded page: its forms in document order and its cookie text.
class IHtmlDocument {
  public:
    virtual ~IHtmlDocument() = default;
    virtual int GetFormCount() const = 0;
    virtual IHtmlForm* GetForm(int index) = 0;
    virtual CString GetCookie() const = 0;
};

}  // namespace jov::ui
