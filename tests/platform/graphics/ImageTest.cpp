/*
 * Checks Image from end to end: PNG and JPEG encoding and decoding, resizing, tinting, overlaying,
 * cropping, filling, hashing, and loading by name. Pictures are built pixel by pixel with
 * pictureOf and compared either exactly or within a tolerance with colorsNear. The NamedImageTest
 * fixture points the resources directory at a fresh data directory and writes PNG files into its
 * images folder. Through that folder, Image::named is checked for choosing a scale variant, for a
 * byte-bounded cache of recent pictures, and for refusing names that lead to anything but a
 * regular file inside the folder.
 */
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/FileLocations.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/TestPictures.h"
#include "support/TestEnvironment.h"

namespace platform {
namespace {

using testing::colorsNear;
using testing::pictureOf;

const Color red = Color::rgb(1, 0, 0);
const Color blue = Color::rgb(0, 0, 1);
// An alpha of 128/255, about 0.502, is exactly what a stored alpha byte of 128 reads back as, so
// pixels with that alpha can be compared with EXPECT_EQ.
const Color halfGreen = Color::rgb(0, 1, 0, 128 / 255.0);

// Smooth enough for JPEG to keep colours close, varied enough that quality changes the size.
Image gradient() {
    // Dividing by 63 and 47, the last column and row, makes red and green run from 0 up to exactly
    // 1 across the picture.
    return pictureOf(64, 48, [](int x, int y) { return Color::rgb(x / 63.0, y / 47.0, 0.5); });
}

TEST(ImageTest, PngRoundTripKeepsEveryPixelAndItsAlpha) {
    Image original = pictureOf(3, 2, [](int x, int y) {
        Color row[] = {red, halfGreen, Color::clear()};
        // The top row holds opaque red, half-transparent green and clear; the bottom row is light
        // grey at alpha 0.8, so every alpha level takes part.
        return y == 0 ? row[x] : Color::white(0.2, 0.8);
    });

    std::optional<Image> decoded = Image::decode(original.pngData());

    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 3);
    EXPECT_EQ(decoded->pixelHeight(), 2);
    // Comparing the raw premultiplied words, rather than colours, shows that no bit changed in the
    // round trip.
    EXPECT_EQ(decoded->bitmap().pixels, original.bitmap().pixels);
    EXPECT_EQ(decoded->pixelAt(1, 0), halfGreen);
}

// Two rows of RGBA written by another encoder: opaque red, green at alpha 128; opaque blue, clear.
TEST(ImageTest, APngWrittenElsewhereGivesItsColoursInPlace) {
    const Data png = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                      0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00,
                      0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x16, 0x49, 0x44, 0x41, 0x54, 0x78,
                      0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x08, 0x1b, 0x18, 0x80, 0x34, 0x90, 0xcd,
                      0xc0, 0x00, 0x00, 0x3a, 0xdc, 0x05, 0x7c, 0x7d, 0x0b, 0x6b, 0x2b, 0x00, 0x00, 0x00,
                      0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

    const std::optional<Image> decoded = Image::decode(png);

    ASSERT_TRUE(decoded);
    // The words are packed with alpha in the top byte, then red, green and blue, as 0xffff0000 for
    // opaque red and 0xff0000ff for opaque blue show. The green pixel goes through
    // Bitmap::premultiplied so that this test does not restate its rounding.
    EXPECT_EQ(
        decoded->bitmap().pixels,
        (std::vector<std::uint32_t>{0xffff0000u, Bitmap::premultiplied(0, 255, 0, 128), 0xff0000ffu, 0}));
    EXPECT_EQ(decoded->pixelAt(1, 0), halfGreen);
}

TEST(ImageTest, JpegRoundTripKeepsSizeAndColoursClose) {
    Image original = gradient();

    // At quality 0.9 each component must come back within 0.03 of the original.
    std::optional<Image> decoded = Image::decode(original.jpegData(0.9));

    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), original.size());
    // The four samples are two corners, the centre and the far corner, where the gradient is at
    // its extremes.
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {32, 24}, {63, 47}})
        EXPECT_TRUE(colorsNear(decoded->pixelAt(x, y), original.pixelAt(x, y), 0.03)) << x << "," << y;
}

TEST(ImageTest, JpegQualityDecidesTheSizeOfTheData) {
    Image picture = gradient();
    // Each step up in quality must give strictly more bytes.
    EXPECT_LT(picture.jpegData(0.1).size(), picture.jpegData(0.5).size());
    EXPECT_LT(picture.jpegData(0.5).size(), picture.jpegData(1.0).size());
}

TEST(ImageTest, JpegDropsAlphaAsIfDrawnOverBlack) {
    // White at alpha 0.5 is stored premultiplied as about 0.5 in each channel. JPEG keeps no
    // alpha, so the pixel reads back as opaque mid grey.
    std::optional<Image> decoded = Image::decode(Image::filled(Color::white(1, 0.5), {8, 8}).jpegData(1));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(colorsNear(decoded->pixelAt(4, 4), Color::white(0.5), 0.02));
}

TEST(ImageTest, DataThatIsNoPictureGivesNothing) {
    Data png = gradient().pngData();
    Data jpeg = gradient().jpegData(0.5);
    struct Case {
        const char* name;
        Data data;
    };
    // Every case must decode to no picture at all, neither a partial picture nor an exception.
    const Case cases[] = {
        {"empty", {}},
        {"text", Data{'h', 'e', 'l', 'l', 'o'}},
        {"png signature only", Data(png.begin(), png.begin() + 8)},
        {"truncated png", Data(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"png cut inside its pixel data", Data(png.begin(), png.end() - 40)},
        {"jpeg start only", Data{0xff, 0xd8, 0xff}},
        {"truncated jpeg", Data(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2))},
        {"jpeg header with garbage",
         [&] {
             // The first 20 bytes of a real JPEG keep its opening markers. Padding to 400 bytes of
             // 0x5a leaves enough data to read but nothing a decoder can accept.
             Data garbled(jpeg.begin(), jpeg.begin() + 20);
             garbled.resize(400, 0x5a);
             return garbled;
         }()},
    };
    for (const Case& test : cases)
        EXPECT_FALSE(Image::decode(test.data)) << test.name;
}

TEST(ImageTest, DecodeRefusesAPngClaimingAHugeSize) {
    Data png = Image::filled(red, {1, 1}).pngData();
    // IHDR width at bytes 16..19: 0x00ffffff pixels wide; the CRC no longer matches either.
    png[16] = 0x00;
    png[17] = 0xff;
    png[18] = 0xff;
    png[19] = 0xff;
    // Decoding must give nothing for a width of 16777215 pixels instead of trying to hold such a
    // picture.
    EXPECT_FALSE(Image::decode(png));
}

TEST(ImageTest, ResizedToPointsAtScaleHasThatManyPixelsAndStretchesThePicture) {
    // The left half is red and the right half blue, so the stretch can be located after resizing.
    Image picture = pictureOf(300, 200, [](int x, int) { return x < 150 ? red : blue; });

    // 44 points at scale 2 make 88 pixels each way. The 300 by 200 picture is stretched to a
    // square, not cropped.
    Image icon = picture.resized({44, 44}, 2);

    EXPECT_EQ(icon.pixelWidth(), 88);
    EXPECT_EQ(icon.pixelHeight(), 88);
    EXPECT_EQ(icon.size(), (Size{44, 44}));
    EXPECT_EQ(icon.scale(), 2);
    EXPECT_TRUE(colorsNear(icon.pixelAt(0, 0), red, 0.01));
    // Pixel 40 of 88 maps to about source column 136, which is below 150 and so red. Pixel 48 maps
    // to about 164, which is blue.
    EXPECT_TRUE(colorsNear(icon.pixelAt(40, 87), red, 0.01));
    EXPECT_TRUE(colorsNear(icon.pixelAt(48, 44), blue, 0.01));
    EXPECT_TRUE(colorsNear(icon.pixelAt(87, 87), blue, 0.01));
}

TEST(ImageTest, ResizedToALargePictureAtScaleThree) {
    // 640 points at scale 3 make 1920 pixels, so 1919 is the last pixel and must still be red.
    Image large = Image::filled(red, {10, 10}).resized({640, 640}, 3);
    EXPECT_EQ(large.pixelWidth(), 1920);
    EXPECT_TRUE(colorsNear(large.pixelAt(1919, 1919), red, 0.01));
}

TEST(ImageTest, TintedKeepsAlphaAndReplacesTheColour) {
    // The alpha steps through 0, 1/3, 2/3 and 1.
    Image icon = pictureOf(4, 1, [](int x, int) { return Color::rgb(0.1 * x, 0.5, 0.9, x / 3.0); });

    Image tinted = icon.tinted(Color::rgb(1, 0.5, 0));

    for (int x = 0; x < 4; ++x) {
        // A pixel with no alpha reads back as clear, whatever colour the tint gives it, so case 0
        // expects clear.
        Color expected = x == 0 ? Color::clear() : Color::rgb(1, 0.5, 0, x / 3.0);
        EXPECT_TRUE(colorsNear(tinted.pixelAt(x, 0), expected, 0.01)) << x;
    }
}

TEST(ImageTest, OverlayDrawsTheTopStretchedOverTheWholePicture) {
    // 10 by 10 points at scale 2 make a 20 by 20 pixel picture.
    Image bottom = Image::filled(red, {10, 10}, 2);
    Image top = pictureOf(4, 4, [](int x, int) { return x < 2 ? blue : Color::clear(); });

    Image combined = bottom.overlay(top);

    EXPECT_EQ(combined.size(), bottom.size());
    EXPECT_EQ(combined.scale(), 2);
    // The 4-pixel top is stretched over 20 pixels, so each top pixel covers 5. Pixel 2 falls in
    // blue column 0, and pixel 17 falls in clear column 3, where the red beneath shows.
    EXPECT_TRUE(colorsNear(combined.pixelAt(2, 10), blue, 0.01));
    EXPECT_TRUE(colorsNear(combined.pixelAt(17, 10), red, 0.01));
}

TEST(ImageTest, OverlayIntoARectLeavesTheRestUntouched) {
    // The 1 by 1 blue picture is stretched over the rect from 6 to 10 in both directions; the rest
    // of the picture stays red.
    Image combined =
        Image::filled(red, {10, 10}).overlay(Image::filled(blue, {1, 1}), Rect::make(6, 6, 4, 4));
    EXPECT_EQ(combined.pixelAt(2, 2), red);
    EXPECT_EQ(combined.pixelAt(8, 8), blue);
}

TEST(ImageTest, CroppedTakesTheRectInPointsAndLimitsItToThePicture) {
    // 8 by 8 pixels at scale 2 make 4 by 4 points. Alpha is 1 in the top four rows and 0.5 below,
    // so the crop's rows can be told apart.
    Image picture = pictureOf(
        8, 8, [](int x, int y) { return Color::white(x / 7.0, y < 4 ? 1 : 0.5); }, 2);

    // The rect in points, starting at (1,1) and 10 wide by 1 high, becomes pixels starting at
    // (2,2) and 20 wide by 2 high. Limited to the 8-pixel width, that leaves columns 2 to 7, which
    // is 6 pixels.
    std::optional<Image> part = picture.cropped(Rect::make(1, 1, 10, 1));

    ASSERT_TRUE(part);
    EXPECT_EQ(part->pixelWidth(), 6);
    EXPECT_EQ(part->pixelHeight(), 2);
    EXPECT_EQ(part->scale(), 2);
    // The crop's origin is picture pixel (2,2), so its pixel (5,1) is picture pixel (7,3).
    EXPECT_EQ(part->pixelAt(0, 0), picture.pixelAt(2, 2));
    EXPECT_EQ(part->pixelAt(5, 1), picture.pixelAt(7, 3));
    // A rect starting at x = 5 points lies wholly past the 4-point width, so nothing is left to
    // crop.
    EXPECT_FALSE(picture.cropped(Rect::make(5, 0, 2, 2)));
}

TEST(ImageTest, FilledCoversItsSizeAtScale) {
    // 10 by 3 points at scale 2 make 20 by 6 pixels.
    Image image = Image::filled(Color::rgb(1, 0.5, 0, 0.5), {10, 3}, 2);
    EXPECT_EQ(image.pixelWidth(), 20);
    EXPECT_EQ(image.pixelHeight(), 6);
    EXPECT_TRUE(colorsNear(image.pixelAt(19, 5), Color::rgb(1, 0.5, 0, 0.5), 0.01));
    // Column 20 lies just outside the picture, and pixelAt gives clear there rather than failing.
    EXPECT_EQ(image.pixelAt(20, 0), Color::clear());
}

TEST(ImageTest, HashFollowsThePixels) {
    Image image = Image::filled(red, {2, 2});
    EXPECT_EQ(image.hash().size(), 16u);
    // The same 2 by 2 red pixels hash alike whether they come from 2 points at scale 1 or 1 point
    // at scale 2, so scale does not enter the hash.
    EXPECT_EQ(image.hash(), Image::filled(red, {1, 1}, 2).hash());
    EXPECT_NE(image.hash(), Image::filled(blue, {2, 2}).hash());
    // Four red pixels in one row differ from four in a square, so the hash covers the dimensions
    // as well as the pixel values.
    EXPECT_NE(image.hash(), Image::filled(red, {4, 1}).hash());
}

class NamedImageTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        // Image::named looks in the images folder of the resources directory, which here is the
        // fresh data directory.
        FileLocations::setResourcesDirectory(dataDirectory());
        std::filesystem::create_directories(dataDirectory() / "images");
    }

    // Writes the picture's PNG bytes under the given file name inside the images folder.
    void write(const std::string& fileName, const Image& image) {
        Data png = image.pngData();
        std::ofstream(dataDirectory() / "images" / fileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
};

TEST_F(NamedImageTest, PrefersTheVariantOfTheScreenScale) {
    write("icon.png", Image::filled(red, {2, 2}));
    // The @2x file holds 4 by 4 pixels, which at scale 2 is the same 2 by 2 points. The
    // expectations are those of a screen scale of 2.
    write("icon@2x.png", Image::filled(blue, {4, 4}));

    std::optional<Image> icon = Image::named("icon");

    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->scale(), 2);
    EXPECT_EQ(icon->size(), (Size{2, 2}));
    EXPECT_EQ(icon->pixelAt(0, 0), blue);
}

TEST_F(NamedImageTest, FallsBackToThePlainFileAndGivesNothingForAMissingName) {
    // Only the plain file exists, so it is read at scale 1.
    write("muscleman-front-cut.png", Image::filled(red, {3, 5}));

    std::optional<Image> outline = Image::named("muscleman-front-cut");

    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->scale(), 1);
    EXPECT_EQ(outline->size(), (Size{3, 5}));
    // A name with no file behind it gives no picture.
    EXPECT_FALSE(Image::named("Biceps Femoris PM"));
}

// Pictures of side x side pixels, four bytes each, so that a known number fit the bound.
TEST_F(NamedImageTest, KeepsTheMostRecentlyUsedPicturesWithinItsBytes) {
    const int side = 1024;
    // Each picture takes 1024 × 1024 × 4 = 4194304 bytes, so fitting is how many whole pictures
    // the cache bound holds.
    const std::size_t fitting = Image::namedByteCapacity / (std::size_t{side} * side * 4);
    ASSERT_GE(fitting, 3u);
    auto nameOf = [](std::size_t index) { return "picture-" + std::to_string(index); };
    auto colorOf = [](std::size_t index) { return Color::rgb(index / 255.0, 0, 1); };
    std::vector<Image> held;
    // Writes fitting + 1 files but loads only the first fitting, which fills the cache. The held
    // copies outlive any eviction.
    for (std::size_t index = 0; index <= fitting; ++index) {
        write(nameOf(index) + ".png", Image::filled(colorOf(index), {double(side), double(side)}));
        if (index < fitting)
            held.push_back(*Image::named(nameOf(index)));
    }
    // Using picture 0 again makes it the most recent. Loading picture fitting then overflows the
    // bound by one picture, so the least recently used, picture 1, must go.
    Image::named(nameOf(0));
    Image::named(nameOf(fitting));
    // With the files gone, any picture that named still gives can only come from the cache.
    std::filesystem::remove_all(dataDirectory() / "images");

    EXPECT_TRUE(Image::named(nameOf(0))) << "used again, so among the most recent";
    EXPECT_FALSE(Image::named(nameOf(1)));
    EXPECT_TRUE(Image::named(nameOf(2)));
    EXPECT_TRUE(Image::named(nameOf(fitting)));
    // Eviction from the cache must not touch the pixels of a copy still held outside it.
    EXPECT_EQ(held[1].pixelAt(side - 1, side - 1), colorOf(1)) << "a held picture keeps its pixels";
}

// The header tells what contentsOfFile would give, without decoding the picture.
TEST_F(NamedImageTest, SizeAndScaleOfAFileComeFromItsHeaderAndName) {
    // This file is 12 by 8 pixels; the @2x in its name turns that into 6 by 4 points at scale 2.
    write("launch@2x.png", Image::filled(red, {6, 4}, 2));
    write("launch.png", Image::filled(red, {6, 4}));
    // A file named .png that holds text has no header to read.
    std::ofstream(dataDirectory() / "images" / "broken.png") << "no picture";
    const auto folder = dataDirectory() / "images";

    EXPECT_EQ(Image::sizeAndScaleOfFile(folder / "launch@2x.png"), std::pair(Size{6, 4}, 2.0));
    EXPECT_EQ(Image::sizeAndScaleOfFile(folder / "launch.png"), std::pair(Size{6, 4}, 1.0));
    EXPECT_FALSE(Image::sizeAndScaleOfFile(folder / "broken.png"));
    EXPECT_FALSE(Image::sizeAndScaleOfFile(folder / "missing.png"));
}

// Names come from rows of the database too: whatever one holds, named reads only a regular file
// inside the pictures' folder, and a name that reaches nothing else gives no picture.
TEST_F(NamedImageTest, AnOddNameReadsNothingButARegularPictureInsideTheFolder) {
    namespace fs = std::filesystem;
    const fs::path folder = dataDirectory() / "images";
    write("red.png", Image::filled(red, {2, 2}));
    write("rack.png", Image::filled(blue, {2, 2}));
    // The @2x variant of rack is a folder, so named must fall back to rack.png rather than fail.
    fs::create_directory(folder / "rack@2x.png");
    fs::create_directory(folder / "shelf.png");
    fs::create_directory(dataDirectory() / "outside.d");
    Data png = Image::filled(red, {2, 2}).pngData();
    std::ofstream(dataDirectory() / "outside.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // escape.png is a link leading outside the folder. inner.png is a relative link that resolves
    // to red.png inside it, and that one is allowed.
    fs::create_symlink(dataDirectory() / "outside.png", folder / "escape.png");
    fs::create_symlink("red.png", folder / "inner.png");
    // No writer ever opens this FIFO, so a blocking open of it for reading would wait; the case
    // expects no picture.
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);

    const struct {
        std::string name;
        bool shown;
    } cases[] = {
        {"red", true},
        {"inner.png", true},
        {"rack", true},
        {"shelf.png", false},
        {(dataDirectory() / "outside.d").string(), false},
        {(dataDirectory() / "outside.png").string(), false},
        {"../outside.png", false},
        {"escape.png", false},
        {std::string(1, '\0'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"pipe.png", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::optional<Image> image;
        // Each name must give a picture or nothing, never an exception.
        EXPECT_NO_THROW(image = Image::named(testCase.name));
        EXPECT_EQ(image.has_value(), testCase.shown);
    }
}

// A path the program chose may still stand for a folder, a FIFO or a device: no picture, at once.
TEST_F(NamedImageTest, ContentsOfAnythingButARegularFileIsNothing) {
    namespace fs = std::filesystem;
    const fs::path pipe = dataDirectory() / "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const fs::path& path :
         {dataDirectory(), fs::path("/dev/null"), dataDirectory() / "missing.png", pipe}) {
        SCOPED_TRACE(path);
        // The image starts out holding a picture, so the final check proves that contentsOfFile
        // replaced it with nothing.
        std::optional<Image> image = Image::filled(red, {1, 1});
        EXPECT_NO_THROW(image = Image::contentsOfFile(path));
        EXPECT_FALSE(image);
    }
}

}  // namespace
}  // namespace platform
