/*
 * Checks the exercise picture files against the names that the built-in exercise lists use.
 * pictureNames collects every icon and image name from the semicolon-separated lists in the
 * resource folder. For each name, the tests require an icon and two movement frames of fixed size,
 * each with a double-resolution copy. No picture may be almost blank or pixel-identical to the
 * same kind of picture for another name, and the two frames must differ from each other. Pixel
 * identity is judged by a hash of the raw bitmap bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "platform/graphics/Image.h"

namespace {

using platform::Image;

const std::filesystem::path resources = KELVARO_RESOURCES_DIR;

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> result;
    std::stringstream stream(line);
    // A trailing separator adds no empty field at the end.
    for (std::string field; std::getline(stream, field, ';');) {
        result.push_back(field);
    }
    return result;
}

// Every picture name the built-in exercise lists give as icon or image, and the one a data fix
// writes into the database.
std::set<std::string> pictureNames() {
    std::set<std::string> names{"Single-Leg-Squat-Barbell"};
    for (const auto& entry : std::filesystem::directory_iterator(resources)) {
        if (entry.path().extension() != ".csv") {
            continue;
        }
        std::ifstream file(entry.path());
        std::string line;
        std::getline(file, line);
        const auto header = fields(line);
        // Gives the position of the named header field, counted from the first field.
        const auto column = [&header](const std::string& name) {
            return std::find(header.begin(), header.end(), name) - header.begin();
        };
        const auto icon = column("icon");
        const auto image = column("image");
        while (std::getline(file, line)) {
            const auto row = fields(line);
            // Rows with a different field count are skipped, and so are repeated header rows
            // starting with "name".
            if (row.size() == header.size() && row[0] != "name") {
                names.insert(row[icon]);
                names.insert(row[image]);
            }
        }
    }
    return names;
}

std::size_t pixelHash(const Image& image) {
    const auto& pixels = image.bitmap().pixels;
    // Equal bitmaps give equal hashes, so a hash shared between two names marks a duplicated
    // picture.
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(pixels[0])));
}

// The share of the picture's pixels that have its most common colour: 1 for a blank picture.
double plainShare(const Image& image) {
    std::unordered_map<std::uint32_t, int> counts;
    for (const auto pixel : image.bitmap().pixels) {
        ++counts[pixel];
    }
    // The count of the most frequent colour is divided by the total number of pixels.
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return static_cast<double>(most->second) / static_cast<double>(image.bitmap().pixels.size());
}

// A picture kind: the file name suffix and the expected width and height in points.
struct Kind {
    std::string suffix;
    double points;
};

// The bare name is the 44-point icon, and "-1" and "-2" are the two 280-point frames.
const Kind kinds[] = {{"", 44}, {"-1", 280}, {"-2", 280}};

TEST(ExercisePicturesTest, EveryPictureNameHasAnIconAndTwoFramesEachDrawnAndUnlikeOtherNames) {
    const auto names = pictureNames();
    // The lower bound makes the test fail on an empty or barely read set of lists.
    ASSERT_GT(names.size(), 400u);
    for (const auto& kind : kinds) {
        std::map<std::size_t, std::string> drawnBy;
        for (const auto& name : names) {
            const auto file = resources / "images" / (name + kind.suffix);
            const auto image = Image::contentsOfFile(file.string() + ".png");
            ASSERT_TRUE(image) << file << ".png is missing";
            EXPECT_TRUE(std::filesystem::exists(file.string() + "@2x.png")) << file;
            EXPECT_EQ(image->size().width, kind.points) << file;
            EXPECT_EQ(image->size().height, kind.points) << file;
            EXPECT_LT(plainShare(*image), 0.95) << file << " is (almost) blank";
            // Hashes are kept per kind, so an icon is compared only with other icons. On a clash,
            // other points at the name that claimed the hash first.
            const auto [other, added] = drawnBy.emplace(pixelHash(*image), name);
            EXPECT_TRUE(added) << name << kind.suffix << " is the same picture as " << other->second << kind.suffix;
        }
    }
}

TEST(ExercisePicturesTest, TheTwoFramesShowDifferentPositions) {
    for (const auto& name : pictureNames()) {
        const auto start = Image::contentsOfFile(resources / "images" / (name + "-1.png"));
        const auto end = Image::contentsOfFile(resources / "images" / (name + "-2.png"));
        ASSERT_TRUE(start && end) << name;
        // Equal hashes for the two frames mean there is no visible movement between them.
        EXPECT_NE(pixelHash(*start), pixelHash(*end)) << name << " does not move";
    }
}

}  // namespace
