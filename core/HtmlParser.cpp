/*
 * Fetches a document over HTTP and hands it to an event-driven XML reader, with this object as the
 * delegate. The start, text and end callbacks share a stack of per-element flags and a single text
 * buffer. Each leaf element whose name is in a fixed list becomes one HtmlElement holding its
 * trimmed text.
 */
#include "core/HtmlParser.h"

#include <algorithm>
#include <array>

#include "platform/services/HTTPClient.h"
#include "platform/services/XMLParser.h"

namespace {

constexpr std::array<const char*, 9> kRecordedElements = {
    "ShowAds",          "ShowInterval",       "OpenURLOnClick", "URLtoOpen", "RotatorID",
    "MaximumOpenTimes", "ParallelAdsRunning", "Campaign",       "AdSettings"};

// Names must match exactly and with the same case.
bool isRecorded(const std::string& name) {
    return std::find(kRecordedElements.begin(), kRecordedElements.end(), name) != kRecordedElements.end();
}

std::string trimmed(const std::string& text) {
    constexpr const char* kWhiteSpace = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos) {
        return "";
    }
    // "  5 \n" gives first 2 and last 2, so substr(2, 1) is "5"; text made only of white space
    // gives "".
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

}  // namespace

HtmlParser& HtmlParser::loadHtmlByURL(const std::string& address) {
    // All three are cleared first, so a failed fetch leaves no records from an earlier load.
    elementArray_.clear();
    collectedText_.clear();
    holdsElements_.clear();
    const auto response = platform::HTTPClient::get(address);
    if (!response.succeeded()) {
        return *this;
    }
    platform::XMLParser reader(platform::Data(response.body.begin(), response.body.end()));
    reader.setDelegate(this);
    if (!reader.parse()) {
        // A parse error also drops the records gathered before it, so a broken document gives
        // none.
        elementArray_.clear();
    }
    return *this;
}

void HtmlParser::parser(platform::XMLParser&, const std::string&, const std::string&, const std::string&,
                        const Attributes&) {
    if (!holdsElements_.empty()) {
        // The enclosing element now holds one, so its end will be skipped.
        holdsElements_.back() = true;
    }
    holdsElements_.push_back(false);
    // The text is reset at every start, so at a leaf's end the buffer holds only that leaf's text.
    collectedText_.clear();
}

void HtmlParser::parser(platform::XMLParser&, const std::string& characters) {
    collectedText_ += characters;
}

void HtmlParser::parser(platform::XMLParser&, const std::string& elementName, const std::string&,
                        const std::string&) {
    const bool holdsElements = !holdsElements_.empty() && holdsElements_.back();
    if (!holdsElements_.empty()) {
        holdsElements_.pop_back();
    }
    // For <Campaign><ShowAds>1</ShowAds></Campaign> only ShowAds is recorded, because Campaign
    // holds an element.
    if (holdsElements || !isRecorded(elementName)) {
        return;
    }
    HtmlElement element;
    element.setTag(elementName);
    element.setValue(trimmed(collectedText_));
    elementArray_.push_back(std::move(element));
}
