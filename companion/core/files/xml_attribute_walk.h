#pragma once
// An element's attributes walked in document order, as name and value texts.
//
// Through the XML library's interface, each step of the walk is four calls into the shared
// library (is there an attribute, its name, its value, the next one), which are most of what
// reading a portfolio file's rows costs once the file is parsed. The walk reads the library's
// attribute records instead: a header word, the name, the value, the previous attribute and the
// next one, as the library has laid them out in every version since 1.0 unless it is built in
// its compact form. A self-test at the first walk checks that layout against what the library
// itself answers for a small document; should it ever differ, every walk goes through the calls.

#include <cstdint>
#include <type_traits>

#include <pugixml.hpp>

namespace jov::xml {

static_assert(std::is_same_v<pugi::char_t, char>, "the walk hands out narrow texts");

namespace detail {

// The library's attribute record, as the self-test finds it.
struct AttributeRecord {
    std::uintptr_t header;
    const char* name;
    const char* value;
    const AttributeRecord* previousCyclic;
    const AttributeRecord* next;
};

// True when the library's records are laid out as AttributeRecord; tested once.
bool AttributeRecordsReadable();

}  // namespace detail

// Calls visit(name, value) for each attribute of the element, in document order; both texts are
// the library's own, never null.
template <class Visit>
void ForEachAttribute(const pugi::xml_node& element, Visit&& visit) {
    const pugi::xml_attribute first = element.first_attribute();
    if (detail::AttributeRecordsReadable()) {
        for (auto* record = reinterpret_cast<const detail::AttributeRecord*>(first.internal_object()); record;
             record = record->next)
            visit(record->name ? record->name : "", record->value ? record->value : "");
        return;
    }
    for (pugi::xml_attribute attribute = first; attribute; attribute = attribute.next_attribute())
        visit(attribute.name(), attribute.value());
}

}  // namespace jov::xml
