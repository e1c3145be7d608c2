/*
 * Feeds byte documents to the XML parser and records each delegate callback as a short string.
 * Each test can then compare the exact order of start tags, texts and end tags. EventRecorder can
 * also abort parsing from inside the start-element callback when it meets the element named in
 * abortAt. The tests cover entity and CDATA decoding, DOCTYPE entities that are never expanded,
 * malformed input, aborting, and very deep nesting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/XMLParser.h"

namespace {

using ::testing::ElementsAre;

// Writes every event as a short text.
class EventRecorder : public platform::XMLParserDelegate {
public:
    void parser(platform::XMLParser& parser, const std::string& element, const std::string&,
                const std::string&, const Attributes& attributes) override {
        std::string event = "<" + element;
        // Attributes are written in the iteration order of the parser's Attributes, as name=value
        // with no quotes, giving for example <AdSettings version=2>.
        for (const auto& [name, value] : attributes) {
            event += " " + name + "=" + value;
        }
        events.push_back(event + ">");
        if (element == abortAt) {
            // Aborting from inside the callback is what the abort test relies on to stop all later
            // events.
            parser.abortParsing();
        }
    }
    void parser(platform::XMLParser&, const std::string& characters) override {
        events.push_back(characters);
    }
    void parser(platform::XMLParser&, const std::string& element, const std::string&,
                const std::string&) override {
        events.push_back("</" + element + ">");
    }

    std::vector<std::string> events;
    std::string abortAt;
};

platform::Data bytes(const std::string& text) {
    return platform::Data(text.begin(), text.end());
}

TEST(XMLParser, ReportsElementsAttributesAndTextsInDocumentOrder) {
    platform::XMLParser parser(
        bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?><AdSettings version=\"2\"><ShowAds>YES</ShowAds>"
              "<URLtoOpen>https://example.org/?a=1&amp;b=2</URLtoOpen><Campaign><![CDATA[Spring "
              "<Sale>]]></Campaign>"
              "<Empty/></AdSettings>"));
    EventRecorder recorder;
    parser.setDelegate(&recorder);
    EXPECT_TRUE(parser.parse());
    // The XML declaration yields no event and &amp; is decoded to &. CDATA content arrives as one
    // text with its < kept, and <Empty/> yields both a start and an end.
    EXPECT_THAT(recorder.events,
                ElementsAre("<AdSettings version=2>", "<ShowAds>", "YES", "</ShowAds>", "<URLtoOpen>",
                            "https://example.org/?a=1&b=2", "</URLtoOpen>", "<Campaign>", "Spring <Sale>",
                            "</Campaign>", "<Empty>", "</Empty>", "</AdSettings>"));
}

TEST(XMLParser, NeverLoadsExternalEntities) {
    platform::XMLParser parser(
        bytes("<?xml version=\"1.0\"?><!DOCTYPE ads [<!ENTITY secret SYSTEM \"file:///etc/hostname\">"
              "<!ENTITY lol \"lol\">]><ShowAds>&secret;&lol;</ShowAds>"));
    EventRecorder recorder;
    parser.setDelegate(&recorder);
    parser.parse();
    // Both the SYSTEM entity and the internal one stay in the text as their literal references, so
    // no entity declared in the DOCTYPE is expanded.
    EXPECT_THAT(recorder.events, ElementsAre("<ShowAds>", "&secret;&lol;", "</ShowAds>"));
}

TEST(XMLParser, AMalformedDocumentReportsNothing) {
    platform::XMLParser parser(bytes("<ShowAds>YES</ShowAd>"));
    EventRecorder recorder;
    parser.setDelegate(&recorder);
    // The start tag of ShowAds comes before the mismatched end tag, yet the events stay empty. So
    // nothing reaches the delegate when parsing fails this way, and the error is kept for
    // parserError().
    EXPECT_FALSE(parser.parse());
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(parser.parserError());
}

TEST(XMLParser, AnAbortStopsTheEvents) {
    platform::XMLParser parser(bytes("<a><b>1</b><c>2</c></a>"));
    EventRecorder recorder;
    recorder.abortAt = "b";
    parser.setDelegate(&recorder);
    EXPECT_FALSE(parser.parse());
    // Parsing stops right after the start of b, so b's text, its end and everything after are
    // never reported, and parse() returns false.
    EXPECT_THAT(recorder.events, ElementsAre("<a>", "<b>"));
}

TEST(XMLParser, ADeeplyNestedDocumentDoesNotExhaustTheStack) {
    std::string text;
    for (int depth = 0; depth < 200000; ++depth) {
        text += "<a>";
    }
    for (int depth = 0; depth < 200000; ++depth) {
        text += "</a>";
    }
    platform::XMLParser parser(bytes(text));
    EventRecorder recorder;
    parser.setDelegate(&recorder);
    EXPECT_TRUE(parser.parse());
    // Each of the 200000 levels gives one start and one end, 400000 events in all, with no text
    // between the tags.
    EXPECT_EQ(recorder.events.size(), 400000u);
}

}  // namespace
