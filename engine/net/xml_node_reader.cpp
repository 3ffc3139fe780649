#include "engine/net/xml_node_reader.h"

#include "platform/win/text_convert.h"

CXmlNodeReader::CXmlNodeReader() = default;
CXmlNodeReader::~CXmlNodeReader() = default;

bool CXmlNodeReader::Load(std::string_view utf8) {
    auto document = std::make_unique<pugi::xml_document>();
    if (!document->load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8)) {
        m_pDocument.reset();
        m_current = pugi::xml_node();
        return false;
    }
    m_pDocument = std::move(document);
    m_current = m_pDocument->document_element();
    return true;
}

bool CXmlNodeReader::MoveTo(pugi::xml_node node) {
    if (!node) return false;
    m_current = node;
    return true;
}

bool CXmlNodeReader::MoveToFirstChild() {
    pugi::xml_node child = m_current.first_child();
    while (child && child.type() != pugi::node_element) child = child.next_sibling();
    return MoveTo(child);
}

bool CXmlNodeReader::MoveToNextSibling() {
    pugi::xml_node next = m_current.next_sibling();
    while (next && next.type() != pugi::node_element) next = next.next_sibling();
    return MoveTo(next);
}

bool CXmlNodeReader::MoveToParent() {
    pugi::xml_node parent = m_current.parent();
    return parent.type() == pugi::node_element && MoveTo(parent);
}

bool CXmlNodeReader::MoveToChild(const CString& tag) {
    return MoveTo(m_current.child(jov::Utf8FromWide(tag.str()).c_str()));
}

void CXmlNodeReader::ReadCurrentNode() {
    m_strTag = CString(m_current.name());
    m_strContent = CString(m_current.child_value());
}
