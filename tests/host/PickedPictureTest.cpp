/*
 * Tests PickedPicture's two checks: plainName reduces a given name to a bare file name, and
 * isPicture accepts only PNG or JPEG bytes.
 */
#include "host/PickedPicture.h"

#include <gtest/gtest.h>

TEST(PickedPictureTest, NamesAreReducedToAPlainFileName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"photo.jpg", "photo.jpg"},
        {"../../etc/passwd", "passwd"},
        {"C:\\fakepath\\Bild 1.png", "Bild 1.png"},
        {"..", "picture"},
        {"", "picture"},
        {"dir/", "picture"},
        {".hidden.png", "hidden.png"},
        {"a@2x.png", "a2x.png"},
        {"tab\tand\nnew;line$.png", "tabandnewline.png"},
        {"Übung.jpg", "Übung.jpg"},
        {std::string(150, 'a') + ".png", std::string(96, 'a') + ".png"},
    };
    for (const auto& [name, plain] : cases) {
        EXPECT_EQ(PickedPicture::plainName(name), plain) << name;
    }
}

TEST(PickedPictureTest, OnlyPngAndJpegBytesArePictures) {
    // Only whole signatures pass: the first four PNG bytes or two JPEG bytes are too few, and
    // empty data is no picture.
    const std::vector<std::pair<platform::Data, bool>> cases = {
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, true},
        {{0xFF, 0xD8, 0xFF, 0xDB}, true},
        {{0x89, 'P', 'N', 'G'}, false},
        {{'G', 'I', 'F', '8', '9', 'a'}, false},
        {{'<', 's', 'v', 'g'}, false},
        {{0xFF, 0xD8}, false},
        {{}, false},
    };
    for (const auto& [bytes, picture] : cases) {
        EXPECT_EQ(PickedPicture::isPicture(bytes), picture) << bytes.size();
    }
}
