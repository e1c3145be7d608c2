#pragma once

#include <map>
#include <string>

namespace platform {

class XMLParser;

// Events of an XMLParser in document order. Namespaces are not processed: the namespace and
// the qualified name are empty, the element name is written as in the document.
class XMLParserDelegate {
public:
    using Attributes = std::map<std::string, std::string>;

    virtual ~XMLParserDelegate() = default;

    // didStartElement, namespaceURI, qualifiedName, attributes
    virtual void parser(XMLParser&, const std::string&, const std::string&, const std::string&,
                        const Attributes&) {}
    // foundCharacters
    virtual void parser(XMLParser&, const std::string&) {}
    // didEndElement, namespaceURI, qualifiedName
    virtual void parser(XMLParser&, const std::string&, const std::string&, const std::string&) {}
};

}  // namespace platform
