/*
 * Checks the limit on typed text: first the static admission of typed bytes against an existing
 * text and a replaced range, then the same limit as a text field and a text view apply it and
 * report it in their snapshot nodes.
 */
#include "platform/ui/TypedText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

using namespace platform;

namespace {

TEST(TypedTextTest, NulBytesAreDroppedAndTheTextStopsAtTheLimit) {
    // full leaves room for exactly two more characters. Each case types into it, or into full +
    // "xy", which is already at the limit, and compares what is admitted and whether a cut was
    // reported.
    const std::string full(TypedText::maximumCharacters - 2, 'a');
    struct Case {
        const char* name;
        std::string text;
        TextRange range;
        std::string typed;
        std::string admitted;
        bool cut;
    };
    // The limit counts characters, not bytes: two two-byte UTF-8 characters fit and the third is
    // dropped whole. Replacing two characters of full frees two places, so four typed ones reach
    // the limit exactly.
    const Case cases[] = {
        {"nul bytes", "", {0, 0}, std::string("a\0b\0", 4), "ab", false},
        {"fits", full, {0, 0}, "bc", "bc", false},
        {"cut at the limit", full, {0, 0}, "bcd", "bc", true},
        {"cut between characters", full, {0, 0}, "\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\xA4\xC3\xB6", true},
        {"replaced part makes room", full, {0, 2}, "bcde", "bcde", false},
        {"full text takes nothing", full + "xy", {0, 0}, "z", "", true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each case starts from false, so a true reading can only come from admitted.
        bool cut = false;
        EXPECT_EQ(TypedText::admitted(entry.text, entry.range, entry.typed, cut), entry.admitted);
        EXPECT_EQ(cut, entry.cut);
    }
}

TEST(TypedTextTest, TextInputsHoldTheLimitAndSaySoWhenTheyCut) {
    auto field = TextField::create();
    auto view = std::make_shared<TextView>();
    const std::string tooLong(TypedText::maximumCharacters + 5, 'x');
    field->typeText(tooLong);
    // The one NUL byte in "Slow\0ly" is dropped, so the view's text begins "Slowly" followed by
    // the first x.
    view->typeText(std::string("Slow\0ly", 7) + tooLong);
    EXPECT_EQ(field->text().size(), TypedText::maximumCharacters);
    EXPECT_EQ(view->text().substr(0, 7), "Slowlyx");
    EXPECT_EQ(view->text().size(), TypedText::maximumCharacters);
    for (View* input : {static_cast<View*>(field.get()), static_cast<View*>(view.get())}) {
        nlohmann::json node;
        input->snapshot(node);
        EXPECT_EQ(node["notice"], TypedText::limitNotice);
        // The page's input stops taking text where the program does.
        EXPECT_EQ(node["maxLength"], TypedText::maximumCharacters);
    }
    // Typing "short" cuts nothing, and the node then carries no notice.
    field->typeText("short");
    nlohmann::json node;
    field->snapshot(node);
    EXPECT_FALSE(node.contains("notice"));
}

}  // namespace
