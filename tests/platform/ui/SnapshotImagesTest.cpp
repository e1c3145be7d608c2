/*
 * Checks the SnapshotImages cache: reference() keeps an image and answers a "/api/image/" path
 * built from its hash, and find() looks a kept image up by that hash. The kept pictures are
 * bounded by their pixel bytes against byteCapacity, and the least recently referenced go first.
 * The fixture clears the cache before and after each test, so one test's pictures never count
 * against another's bound.
 */
#include "platform/ui/SnapshotImages.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/TestEnvironment.h"

using namespace platform;

namespace {

constexpr int kSide = 1024;
// Bytes of one kSide square at four bytes per pixel, 1024 * 1024 * 4 = 4194304, multiplied as
// std::size_t.
constexpr std::size_t kSquareBytes = std::size_t{kSide} * kSide * 4;

// A picture of width x height pixels whose pixels differ from those of every other index.
Image picture(int index, int width, int height) {
    // The index is split into three base-256 digits, one per colour channel. Index 300 gives red
    // 44/255, green 1/255 and blue 0, so indexes below 16777216 get different colours.
    const Color color{(index % 256) / 255.0, (index / 256 % 256) / 255.0, (index / 65536 % 256) / 255.0, 1};
    return Image::filled(color, Size{double(width), double(height)});
}

bool isKept(const Image& image) {
    return SnapshotImages::find(image.hash()).has_value();
}

class SnapshotImagesTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        SnapshotImages::clear();
    }
    void TearDown() override {
        SnapshotImages::clear();
        FreshInstallation::TearDown();
    }
};

TEST_F(SnapshotImagesTest, SmallPicturesAreKeptWhateverTheirNumber) {
    std::vector<Image> icons;
    for (int index = 0; index < 2000; ++index) {
        icons.push_back(picture(index, 8, 8));
        EXPECT_EQ(SnapshotImages::reference(icons.back()), "/api/image/" + icons.back().hash());
    }
    for (const Image& icon : icons) {
        EXPECT_TRUE(isKept(icon));
    }
}

TEST_F(SnapshotImagesTest, TheLeastRecentlyReferencedPicturesGoOnceTheirBytesPassTheBound) {
    // The number of whole squares the bound holds. At least two are needed so that one can be
    // referenced again while another becomes the oldest.
    const std::size_t fitting = SnapshotImages::byteCapacity / kSquareBytes;
    ASSERT_GE(fitting, 2u);
    std::vector<Image> pictures;
    for (std::size_t index = 0; index < fitting; ++index) {
        pictures.push_back(picture(int(index), kSide, kSide));
        SnapshotImages::reference(pictures.back());
    }
    for (const Image& kept : pictures) {
        EXPECT_TRUE(isKept(kept));
    }

    // Referencing pictures[0] again leaves pictures[1] the least recent, so the one extra square
    // that passes the bound pushes out pictures[1] alone.
    SnapshotImages::reference(pictures[0]);
    pictures.push_back(picture(int(fitting), kSide, kSide));
    SnapshotImages::reference(pictures.back());

    EXPECT_TRUE(isKept(pictures[0])) << "referenced again, so among the most recent";
    EXPECT_FALSE(isKept(pictures[1]));
    EXPECT_TRUE(isKept(pictures[2]));
    EXPECT_TRUE(isKept(pictures.back()));
}

TEST_F(SnapshotImagesTest, APictureLargerThanTheBoundIsKeptUntilTheNextOneComes) {
    const Image icon = picture(1, 8, 8);
    SnapshotImages::reference(icon);
    const int width = 4096;
    // This is one row more than the bound holds, at 4096 * 4 = 16384 bytes a row, so this picture
    // alone exceeds byteCapacity.
    const int height = int(SnapshotImages::byteCapacity / (width * 4)) + 1;
    const Image huge = picture(2, width, height);

    SnapshotImages::reference(huge);
    EXPECT_TRUE(isKept(huge));
    // The newest picture stays even above the bound, while the older icon is dropped.
    EXPECT_FALSE(isKept(icon));

    SnapshotImages::reference(icon);
    EXPECT_TRUE(isKept(icon));
    EXPECT_FALSE(isKept(huge));
}

}  // namespace
