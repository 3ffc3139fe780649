// An element's attributes walked in document order from the XML library's own records.

#include "companion/core/files/xml_attribute_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

Attributes Walk(const pugi::xml_node& element) {
    Attributes seen;
    jov::xml::ForEachAttribute(
        element, [&seen](const char* name, const char* value) { seen.emplace_back(name, value); });
    return seen;
}

// The library on this machine lays its records out as the walk reads them, so the walks below
// take the direct path rather than the calls.
TEST(XmlAttributeWalk, ReadsTheLibrarysRecordsDirectly) {
    EXPECT_TRUE(jov::xml::detail::AttributeRecordsReadable());
}

TEST(XmlAttributeWalk, GivesEveryAttributeOfAParsedElementInOrder) {
    char text[] = "<r><e b=\"2\" a=\"\" b=\"x &amp; y\" Long_Name=\"\xc3\xa9\"/><empty/></r>";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer_inplace(text, sizeof text - 1));
    const pugi::xml_node root = document.first_child();
    EXPECT_EQ(Walk(root.child("e")),
              (Attributes{{"b", "2"}, {"a", ""}, {"b", "x & y"}, {"Long_Name", "\xc3\xa9"}}));
    EXPECT_TRUE(Walk(root.child("empty")).empty());
    EXPECT_TRUE(Walk(root.child("missing")).empty());
}

// A built element's attribute that was never given a value reads as empty, as the library
// answers it.
TEST(XmlAttributeWalk, GivesAnEmptyTextForAnAttributeWithoutValue) {
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("e");
    element.append_attribute("bare");
    element.append_attribute("set").set_value("1");
    EXPECT_EQ(Walk(element), (Attributes{{"bare", ""}, {"set", "1"}}));
}

}  // namespace
