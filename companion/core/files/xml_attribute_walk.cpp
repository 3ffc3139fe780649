#include "companion/core/files/xml_attribute_walk.h"

namespace jov::xml::detail {

namespace {

// Whether the records of a small parsed document hold what the library answers for it: each
// attribute's name and value, and the next attribute, to the end.
bool RecordsMatchLibrary() {
    static constexpr char kSample[] = "<e first=\"1\" second=\"22\" third=\"333\"/>";
    pugi::xml_document sample;
    if (!sample.load_string(kSample)) return false;
    pugi::xml_attribute attribute = sample.first_child().first_attribute();
    const auto* record = reinterpret_cast<const AttributeRecord*>(attribute.internal_object());
    int count = 0;
    for (; attribute; attribute = attribute.next_attribute(), ++count) {
        if (!record || record->name != attribute.name() || record->value != attribute.value() ||
            record->next !=
                reinterpret_cast<const AttributeRecord*>(attribute.next_attribute().internal_object()))
            return false;
        record = record->next;
    }
    return count == 3 && !record;
}

}  // namespace

bool AttributeRecordsReadable() {
    static const bool readable = RecordsMatchLibrary();
    return readable;
}

}  // namespace jov::xml::detail
