/*
 * Parses the whole buffer with pugixml, then walks the resulting tree depth-first, reporting start
 * tags, text and end tags to the delegate. A parse failure stores pugixml's description and
 * reports nothing.
 */
#include "platform/services/XMLParser.h"

#include <pugixml.hpp>

#include <vector>

namespace platform {

namespace {

XMLParserDelegate::Attributes attributesOf(const pugi::xml_node& element) {
    XMLParserDelegate::Attributes attributes;
    for (const auto& attribute : element.attributes()) {
        // std::map::emplace keeps the first value if a name appears twice.
        attributes.emplace(attribute.name(), attribute.value());
    }
    return attributes;
}

struct Visit {
    pugi::xml_node node;
    bool leaving;
};

}  // namespace

XMLParser::XMLParser(Data data) : data_(std::move(data)) {}

bool XMLParser::parse() {
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(data_.data(), data_.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        error_ = result.description();
        return false;
    }
    // Walks the tree with a stack of its own, so a deep document cannot exhaust the call stack.
    std::vector<Visit> stack;
    // Children are pushed last to first, so the first child is popped first and events stay in
    // document order.
    for (auto child = document.last_child(); child; child = child.previous_sibling()) {
        stack.push_back({child, false});
    }
    while (!stack.empty() && !aborted_) {
        const Visit visit = stack.back();
        stack.pop_back();
        const pugi::xml_node node = visit.node;
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            if (delegate_) {
                delegate_->parser(*this, std::string(node.value()));
            }
            continue;
        }
        // Comments, processing instructions and every other non-element node are skipped without
        // an event.
        if (node.type() != pugi::node_element) {
            continue;
        }
        if (visit.leaving) {
            if (delegate_) {
                delegate_->parser(*this, node.name(), "", "");
            }
            continue;
        }
        if (delegate_) {
            delegate_->parser(*this, node.name(), "", "", attributesOf(node));
        }
        // The leaving marker goes beneath the children, so the end event follows all descendants:
        // <a>x<b/></a> gives start a, "x", start b, end b, end a.
        stack.push_back({node, true});
        for (auto child = node.last_child(); child; child = child.previous_sibling()) {
            stack.push_back({child, false});
        }
    }
    return !aborted_;
}

}  // namespace platform
