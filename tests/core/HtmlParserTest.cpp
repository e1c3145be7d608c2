/*
 * Tests HtmlParser::loadHtmlByURL against documents served by a local loopback HTTP server,
 * recording each element it yields as "tag=value". The cases cover trimming, entities, CDATA,
 * empty and repeated elements, elements that hold other elements, unreadable or missing documents,
 * and external entities.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/HtmlParser.h"
#include "support/TestEnvironment.h"
#include "tests/platform/services/LoopbackServer.h"

namespace {

class HtmlParserTest : public FreshInstallation {
protected:
    // Each call registers a new handler for /info.html that captures the document by value, so the
    // handler does not depend on the caller's string staying alive.
    std::vector<std::string> recordsOf(const std::string& document) {
        loopback_.server().Get("/info.html",
                               [document](const httplib::Request&, httplib::Response& response) {
                                   response.set_content(document, "text/html");
                               });
        HtmlParser parser;
        std::vector<std::string> records;
        for (const auto& element : parser.loadHtmlByURL(loopback_.url("/info.html")).elementArray()) {
            records.push_back(element.tag() + "=" + element.value());
        }
        return records;
    }

    LoopbackServer loopback_;
};

// Shows the expected reading: whitespace around YES is trimmed, &amp; becomes &, CDATA is taken
// literally, Unknown is skipped, the empty RotatorID gives an empty value, and both Campaign
// elements stay in document order.
TEST_F(HtmlParserTest, CollectsTheKnownElementsWithoutChildrenInDocumentOrder) {
    EXPECT_THAT(
        recordsOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<AdSettings>\n"
                  "  <ShowAds>\n    YES\n  </ShowAds>\n"
                  "  <Unknown>ignored</Unknown>\n"
                  "  <Campaign>Spring &amp; Summer</Campaign>\n"
                  "  <ShowInterval>3</ShowInterval>\n"
                  "  <RotatorID/>\n"
                  "  <Campaign>Autumn</Campaign>\n"
                  "  <URLtoOpen><![CDATA[https://kelvaro.app/?a=1&b=2]]></URLtoOpen>\n"
                  "</AdSettings>\n"),
        testing::ElementsAre("ShowAds=YES", "Campaign=Spring & Summer", "ShowInterval=3",
                             "RotatorID=", "Campaign=Autumn", "URLtoOpen=https://kelvaro.app/?a=1&b=2"));
}

// Campaign contains ShowAds, so only the inner element is recorded. The outer text around it is
// lost. AdSettings counts here because it holds only text.
TEST_F(HtmlParserTest, AKnownElementThatHoldsElementsIsNotRecorded) {
    EXPECT_THAT(
        recordsOf("<root><Campaign>outer<ShowAds>YES</ShowAds>tail</Campaign><AdSettings>x</AdSettings>"
                  "</root>"),
        testing::ElementsAre("ShowAds=YES", "AdSettings=x"));
}

TEST_F(HtmlParserTest, AnUnreadableDocumentOrAFailedFetchYieldsNoRecords) {
    // An unclosed root yields no records at all, not the ShowAds read before the error.
    EXPECT_TRUE(recordsOf("<AdSettings><ShowAds>YES</ShowAds>").empty());
    EXPECT_TRUE(recordsOf("").empty());
    HtmlParser parser;
    EXPECT_TRUE(parser.loadHtmlByURL(loopback_.url("/missing.html")).elementArray().empty());
}

TEST_F(HtmlParserTest, EntitiesFromOutsideTheDocumentAreNeverLoaded) {
    // The file holds a marker string. No record may contain it, whether the parser drops the
    // entity, leaves it unexpanded, or fails the whole document.
    const auto secret = dataDirectory() / "secret.txt";
    std::ofstream(secret) << "TOPSECRET";
    const auto records = recordsOf("<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY secret SYSTEM \"file://" +
                                   secret.string() + "\">]><root><Campaign>&secret;</Campaign></root>");
    for (const auto& record : records) {
        EXPECT_EQ(record.find("TOPSECRET"), std::string::npos) << record;
    }
}

}  // namespace
