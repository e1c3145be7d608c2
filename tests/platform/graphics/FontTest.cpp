/*
 * Checks how Font turns a face name into a family, a weight and an italic flag, and how it writes
 * those, with its size, as the CSS font shorthand. Each case builds a Font from the name alone and
 * compares all three results.
 */
#include "platform/graphics/Font.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FontTest, NamesMapToTheFaceThatDrawsThem) {
    struct Case {
        const char* name;
        const char* family;
        int weight;
        bool italic;
    };
    const Case cases[] = {
        {"HelveticaNeue", "Liberation Sans", 400, false},
        {"HelveticaNeue-Light", "Liberation Sans", 300, false},
        {"HelveticaNeue-UltraLight", "Liberation Sans", 200, false},
        {"HelveticaNeue-Medium", "Liberation Sans", 500, false},
        {"HelveticaNeue-Bold", "Liberation Sans", 700, false},
        {"HelveticaNeue-BoldItalic", "Liberation Sans", 700, true},
        {"Courier-Bold", "Liberation Mono", 700, false},
    };
    for (const Case& test : cases) {
        // The size 17 plays no part in family, weight or italic; the name after each expectation
        // marks which case failed.
        Font font{test.name, 17};
        EXPECT_EQ(font.family(), test.family) << test.name;
        EXPECT_EQ(font.weight(), test.weight) << test.name;
        EXPECT_EQ(font.italic(), test.italic) << test.name;
    }
}

TEST(FontTest, CssTextIsTheShorthandTheCanvasTakes) {
    EXPECT_EQ((Font{"HelveticaNeue-Light", 17}.cssText()), "300 17px \"Liberation Sans\"");
    // The italic flag comes before the weight, the family is quoted, and a fractional size such as
    // 10.5 stays as written rather than being rounded.
    EXPECT_EQ((Font{"HelveticaNeue-BoldItalic", 10.5}.cssText()), "italic 700 10.5px \"Liberation Sans\"");
}

}  // namespace
}  // namespace platform
