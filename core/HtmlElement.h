#pragma once

#include <string>

// One element of the promotion document: its name and its trimmed text.
class HtmlElement {
public:
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& value() const { return value_; }
    void setValue(std::string value) { value_ = std::move(value); }

private:
    std::string tag_;
    std::string value_;
};
