#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/services/XMLParserDelegate.h"

namespace platform {

// Reads an XML document (pugixml) and reports its elements and texts to the delegate. Only the
// predefined entities and character references are replaced; a document type declaration is
// read over, and nothing outside the document is ever loaded.
class XMLParser {
public:
    explicit XMLParser(Data data);

    // Not owned.
    void setDelegate(XMLParserDelegate* delegate) { delegate_ = delegate; }
    // False, with nothing reported, when the document is not well-formed; false too when the
    // delegate aborted.
    bool parse();
    // Called by the delegate: no further events.
    void abortParsing() { aborted_ = true; }
    const std::optional<std::string>& parserError() const { return error_; }

private:
    Data data_;
    XMLParserDelegate* delegate_ = nullptr;
    bool aborted_ = false;
    std::optional<std::string> error_;
};

}  // namespace platform
