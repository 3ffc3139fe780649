#pragma once
// CXmlNodeReader: an XML answer (E*Trade's) with a current node that its owner moves, and the
// tag and content of that node as texts.

#include <memory>
#include <string_view>

#include <pugixml.hpp>

#include "platform/win/cstring.h"

class CXmlNodeReader {
  public:
    CXmlNodeReader();
    ~CXmlNodeReader();

    // Parses the UTF-8 text; the current node becomes the root element. False on a syntax error
    // (no document is kept then).
    bool Load(std::string_view utf8);
    bool HasDocument() const { return m_pDocument != nullptr; }

    // Moves of the current node; false (and no move) when there is no such node.
    bool MoveToFirstChild();
    bool MoveToNextSibling();
    bool MoveToParent();
    bool MoveToChild(const CString& tag);  // the first child element with that tag

    // Copies the tag and the content (its text, entities decoded) of the current node.
    void ReadCurrentNode();

    CString m_strTag;
    CString m_strContent;

  private:
    bool MoveTo(pugi::xml_node node);

    std::unique_ptr<pugi::xml_document> m_pDocument;
    pugi::xml_node m_current;
};
