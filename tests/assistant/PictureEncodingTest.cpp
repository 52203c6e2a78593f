/*
 * Checks encodePicture and fittedPictureSize. PNG and JPEG bytes up to kMaxPictureBytes pass
 * through unchanged with their MIME type. Larger input, or input in any other format, is decoded,
 * fitted into 1280x720 and re-encoded as JPEG. Bytes that are not a picture give an empty result.
 * pictureBytes draws a solid-colour picture in a Qt format, and decoded reads bytes back into a
 * QImage.
 */
#include "PictureBytes.h"
#include "assistant/PictureEncoding.h"

#include <gtest/gtest.h>

using namespace norvex;
using test::decoded;
using test::pictureBytes;

TEST(PictureEncoding, FitsWithin1280By720WithoutEnlarging)
{
    const struct {
        QSize in, out;
    } cases[] = {
        {{4000, 3000}, {960, 720}}, {{1000, 500}, {1000, 500}}, {{1, 10000}, {1, 720}},
        {{3000, 1}, {1280, 1}},     {{1281, 720}, {1280, 719}}, {{2560, 101}, {1280, 51}},
    };
    // The scale is the smaller of 1280/width and 720/height, and sizes are never enlarged. For
    // example 4000x3000 scales by 0.24 to 960x720, 2560x101 scales by 0.5 to 50.5, which rounds to
    // 51, and 1x10000 keeps a width of 1 rather than dropping to 0.
    for (const auto& c : cases) EXPECT_EQ(fittedPictureSize(c.in), c.out) << c.in.width() << "x" << c.in.height();
}

TEST(PictureEncoding, PngAndJpegWithinTheLimitGoAsTheyAre)
{
    const std::string png = pictureBytes(20, 10, "PNG");
    EXPECT_EQ(encodePicture(png), (EncodedPicture{"image/png", png}));
    const std::string jpeg = pictureBytes(20, 10, "JPEG");
    EXPECT_EQ(encodePicture(jpeg), (EncodedPicture{"image/jpeg", jpeg}));

    // Exactly at the limit still goes unchanged; the bytes after the image end do not matter.
    std::string atLimit = png;
    // Trailing zero bytes still count toward the size, so this shows that the limit is inclusive
    // and that the format is recognised from the leading bytes.
    atLimit.resize(kMaxPictureBytes, '\0');
    EXPECT_EQ(encodePicture(atLimit), (EncodedPicture{"image/png", atLimit}));
}

TEST(PictureEncoding, OversizedOrOtherFormatsAreRedrawnAsJpeg)
{
    std::string overLimit = pictureBytes(20, 10, "PNG");
    // One byte over the limit forces a redraw even though 20x10 already fits.
    overLimit.resize(kMaxPictureBytes + 1, '\0');
    const struct {
        std::string bytes;
        QSize size;
    } cases[] = {
        {overLimit, {20, 10}},
        {pictureBytes(4000, 3000, "BMP"), {960, 720}},
        {pictureBytes(1000, 500, "BMP"), {1000, 500}},
        {pictureBytes(1, 10000, "BMP"), {1, 720}},
    };
    for (const auto& c : cases) {
        const auto encoded = encodePicture(c.bytes);
        ASSERT_TRUE(encoded);
        EXPECT_EQ(encoded->type, "image/jpeg");
        EXPECT_LE(encoded->bytes.size(), kMaxPictureBytes);
        // A JPEG stream starts with the byte 0xFF.
        EXPECT_EQ(static_cast<unsigned char>(encoded->bytes[0]), 0xFF);
        EXPECT_EQ(decoded(encoded->bytes).size(), c.size);
    }
}

TEST(PictureEncoding, TransparencyBecomesWhite)
{
    std::string clear = pictureBytes(16, 16, "PNG", Qt::transparent);
    // Padding past the limit forces the redraw, and because JPEG has no alpha channel the
    // transparent pixels must come out white. The threshold of 250 leaves room for compression
    // error.
    clear.resize(kMaxPictureBytes + 1, '\0');
    const auto encoded = encodePicture(clear);
    ASSERT_TRUE(encoded);
    const QColor pixel = decoded(encoded->bytes).pixelColor(8, 8);
    EXPECT_GE(pixel.red(), 250);
    EXPECT_GE(pixel.green(), 250);
    EXPECT_GE(pixel.blue(), 250);
}

TEST(PictureEncoding, WhatIsNoPictureGivesNothing)
{
    EXPECT_FALSE(encodePicture(""));
    EXPECT_FALSE(encodePicture("just some text\n"));
    // A PNG signature alone passes within the limit, but not once it must be decoded.
    std::string fakePng = "\x89PNG not really";
    fakePng.resize(kMaxPictureBytes + 1, 'x');
    // Padding past the limit forces a decode, and the decode fails on the fake data.
    EXPECT_FALSE(encodePicture(fakePng));
}
