#pragma once

#include <QImage>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace norvex {

class HttpClient;
class Scheduler;

// The pictures of one display window: each fetched with a plain GET (no header at all), decoded
// once no larger than a window shows it, and the most recently shown kept up to a bound in bytes,
// so a block drawn anew shows its picture at once. A failure is not kept: the next block that
// asks tries again. Main thread.
class DisplayPictures {
public:
    static constexpr std::chrono::milliseconds kTimeout{60000};  // like the revision files
    static constexpr size_t kMaxBodyBytes = 10 * 1024 * 1024;
    // A picture is drawn as wide as its window: 2048 x 2048 pixels serve a window as wide as most
    // screens. A larger one is decoded scaled down to this many pixels, keeping its aspect.
    static constexpr qint64 kMaxPixelCount = 2048 * 2048;
    // A document has at most four pictures: the cache holds that many at their largest, at four
    // bytes a pixel.
    static constexpr qint64 kMaxCachedBytes = 4 * kMaxPixelCount * 4;

    // `done` gets the picture, or a null image on failure.
    using Done = std::function<void(const QImage& picture)>;

    DisplayPictures(std::shared_ptr<HttpClient> http, std::shared_ptr<Scheduler> main,
                    qint64 maxCachedBytes = kMaxCachedBytes);
    ~DisplayPictures();
    DisplayPictures(const DisplayPictures&) = delete;
    DisplayPictures& operator=(const DisplayPictures&) = delete;

    // Runs `done` once the picture is known: at once when cached, else after the fetch. Nothing
    // runs once this object is gone.
    void fetch(const QUrl& url, Done done);

    // Decodes a body as a picture of at most kMaxPixelCount pixels; null when the body is too
    // large or not a picture Qt can read within its allocation limit.
    static QImage decode(const std::string& body);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace norvex
