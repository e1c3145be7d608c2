#pragma once

#include <string>
#include <vector>

#include "core/HtmlElement.h"
#include "platform/services/XMLParserDelegate.h"

// Reads the promotion document: one record for every element of a known name that holds no
// element of its own, in document order.
class HtmlParser : public platform::XMLParserDelegate {
public:
    // Fetches the document at the address and reads it; the records stay empty when the fetch
    // fails or the document is not well-formed.
    HtmlParser& loadHtmlByURL(const std::string& address);
    const std::vector<HtmlElement>& elementArray() const { return elementArray_; }

    // didStartElement
    void parser(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                const std::string& qualifiedName, const Attributes& attributes) override;
    // foundCharacters
    void parser(platform::XMLParser& parser, const std::string& characters) override;
    // didEndElement
    void parser(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                const std::string& qualifiedName) override;

private:
    std::vector<HtmlElement> elementArray_;
    std::string collectedText_;
    // Per open element: whether it holds an element.
    std::vector<bool> holdsElements_;
};
