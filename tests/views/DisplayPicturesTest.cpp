/*
 * Tests the picture decoder and the cache of shown pictures that is bounded in bytes. The first
 * test decodes generated pictures of several shapes. Any picture over the pixel budget must come
 * back just under it, with its aspect kept. The second test sizes a cache for two decoded
 * pictures. It counts the fake site's requests to see which picture was kept and which was
 * dropped.
 */
#include "assistant/PictureBytes.h"
#include "assistant/SiteFixture.h"
#include "views/display/DisplayPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace norvex;

TEST(DisplayPictures, DecodesNoLargerThanThePixelBudgetKeepingTheAspect)
{
    const qint64 budget = DisplayPictures::kMaxPixelCount;
    const struct {
        const char* format;
        QSize natural;
    } cases[] = {
        {"PNG", {40, 20}},    {"PNG", {2048, 2048}}, {"PNG", {3000, 3000}},
        {"PNG", {9000, 600}}, {"PNG", {600, 9000}},  {"JPEG", {4000, 3000}},
    };
    for (const auto& c : cases) {
        const QSize natural = c.natural;
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(natural.width()) + "x" +
                     std::to_string(natural.height()));
        const QImage picture =
            DisplayPictures::decode(test::pictureBytes(natural.width(), natural.height(), c.format, Qt::darkCyan));
        ASSERT_FALSE(picture.isNull());
        const qint64 naturalPixels = qint64(natural.width()) * natural.height();
        const qint64 pixels = qint64(picture.width()) * picture.height();
        // A picture at or under the budget must come back at its natural size, unscaled.
        if (naturalPixels <= budget) {
            EXPECT_EQ(picture.size(), natural);
            continue;
        }
        EXPECT_LE(pixels, budget);
        // With the bound above, this holds the result between 99% and 100% of the budget, so a
        // decoder that shrank too far fails here.
        EXPECT_GE(pixels, budget * 99 / 100) << "scaled to the budget, not below it";
        // The same shape, to within a pixel of rounding on either side.
        const qint64 skew = qint64(picture.width()) * natural.height() - qint64(picture.height()) * natural.width();
        // skew is the cross product of the two sizes. For 9000x600, each pixel of rounding in the
        // height moves skew by 9000, the larger side, which is the bound allowed.
        EXPECT_LE(std::llabs(skew), std::max(natural.width(), natural.height()));
    }
}

TEST(DisplayPictures, KeepsTheMostRecentlyShownWithinItsBoundInBytes)
{
    test::SiteFixture f;
    const std::string body = test::pictureBytes(100, 100, "PNG");
    // The bound is set in decoded bytes, measured from the same 100x100 body each picture uses.
    const qint64 pictureBytes = DisplayPictures::decode(body).sizeInBytes();
    // Room for two pictures, not for three.
    DisplayPictures pictures(f.http, f.main, pictureBytes * 5 / 2);
    const auto address = [&f](const std::string& name) { return f.site("/r/t/displays/L1/" + name); };
    for (const char* name : {"a.png", "b.png", "c.png"}) f.http->reply("GET", address(name), HttpResponse{200, body});
    // Asks for a picture as a block drawn anew does; whether the site was asked again.
    const auto fetchedFromSite = [&](const char* name) {
        const size_t requests = f.http->requests().size();
        bool shown = false;
        pictures.fetch(QUrl(QString::fromStdString(address(name))),
                       [&shown](const QImage& picture) { shown = !picture.isNull(); });
        f.settle();
        EXPECT_TRUE(shown) << name;
        // A fetch served from the cache adds no request to the fake site, so the request count
        // tells a kept picture from a fetched one.
        return f.http->requests().size() > requests;
    };

    EXPECT_TRUE(fetchedFromSite("a.png"));
    EXPECT_TRUE(fetchedFromSite("b.png"));
    EXPECT_FALSE(fetchedFromSite("a.png")) << "kept, and now shown more recently than b";
    // Adding c goes over the bound, and b is dropped because a was shown after it.
    EXPECT_TRUE(fetchedFromSite("c.png"));
    EXPECT_FALSE(fetchedFromSite("a.png"));
    EXPECT_FALSE(fetchedFromSite("c.png"));
    EXPECT_TRUE(fetchedFromSite("b.png")) << "the least recently shown made room for c";
}
