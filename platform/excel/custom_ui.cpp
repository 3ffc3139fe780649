/*
 * Parses ribbon XML with pugixml into a tree of plain structs: tabs, their groups, and the groups'
 * controls. ReadCustomUi walks the fixed nesting of customUI, ribbon, tabs, tab and group, and
 * ReadElement takes the attributes at each of the lower three levels. Elements are matched by
 * local name, so the namespace prefix an add-in picks does not matter. Callback names are only
 * collected here, not called.
 */
#include "platform/excel/custom_ui.h"

#include <pugixml.hpp>

#include <cstring>

#include "platform/win/text_convert.h"

namespace jov::excel {
namespace {

// The element's name without its namespace prefix ("mso:button" -> "button").
std::string LocalName(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// A missing attribute reads as an empty string, since pugixml gives a null attribute the value "".
std::wstring Text(const pugi::xml_node& node, const char* attribute) {
    return jov::WideFromUtf8(node.attribute(attribute).value());
}

// Keeps three states apart: absent gives nothing, "true" or "1" gives true, and any other text,
// "True" included, gives false.
std::optional<bool> Flag(const pugi::xml_node& node, const char* attribute) {
    const pugi::xml_attribute value = node.attribute(attribute);
    if (!value) return std::nullopt;
    const std::string text = value.value();
    return text == "true" || text == "1";
}

CustomUiElement ReadElement(const pugi::xml_node& node) {
    CustomUiElement element;
    element.kind = LocalName(node);
    element.id = Text(node, "id");
    element.label = Text(node, "label");
    element.screentip = Text(node, "screentip");
    element.supertip = Text(node, "supertip");
    element.imageMso = Text(node, "imageMso");
    element.size = Text(node, "size");
    element.tag = Text(node, "tag");
    element.visible = Flag(node, "visible");
    element.enabled = Flag(node, "enabled");
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        const std::string name = attribute.name();
        // Callback attributes: onAction, onChange, getPressed, getVisible, getImage, ...
        if ((name.rfind("on", 0) == 0 || name.rfind("get", 0) == 0) && name.size() > 3)
            element.callbacks[name] = jov::WideFromUtf8(attribute.value());
    }
    return element;
}

}  // namespace

std::wstring CustomUiElement::Callback(const std::string& attribute) const {
    auto it = callbacks.find(attribute);
    return it == callbacks.end() ? std::wstring() : it->second;
}

std::optional<CustomUi> ReadCustomUi(const std::wstring& xml, std::string& error) {
    pugi::xml_document document;
    const std::string text = jov::Utf8FromWide(xml);
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        // The error text is written only on failure; on success the caller's string is left
        // untouched.
        error = std::string("the ribbon XML does not read: ") + parsed.description();
        return std::nullopt;
    }
    const pugi::xml_node root = document.document_element();
    if (LocalName(root) != "customUI") {
        error = "the ribbon XML has no customUI element";
        return std::nullopt;
    }
    CustomUi ui;
    ui.onLoad = Text(root, "onLoad");
    for (const pugi::xml_node& ribbon : root.children()) {
        // Elements of other names are passed over at each level, so a document without tabs still
        // succeeds, with an empty list.
        if (LocalName(ribbon) != "ribbon") continue;
        ui.startFromScratch = Flag(ribbon, "startFromScratch").value_or(false);
        for (const pugi::xml_node& tabs : ribbon.children()) {
            if (LocalName(tabs) != "tabs") continue;
            for (const pugi::xml_node& tabNode : tabs.children()) {
                if (LocalName(tabNode) != "tab") continue;
                CustomUiElement tab = ReadElement(tabNode);
                for (const pugi::xml_node& groupNode : tabNode.children()) {
                    if (LocalName(groupNode) != "group") continue;
                    CustomUiElement group = ReadElement(groupNode);
                    // Any element directly inside a group is taken as a control, whatever its
                    // name, while XML comments and text are skipped. Elements nested within a
                    // control are not read.
                    for (const pugi::xml_node& control : groupNode.children())
                        if (control.type() == pugi::node_element)
                            group.children.push_back(ReadElement(control));
                    // The group is moved in only after its controls are complete, which spares
                    // copying the whole subtree.
                    tab.children.push_back(std::move(group));
                }
                ui.tabs.push_back(std::move(tab));
            }
        }
    }
    return ui;
}

}  // namespace jov::excel
