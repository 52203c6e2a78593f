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
// once and kept for the window's life, so a block drawn anew shows its picture at once. A
// failure is not kept: the next block that asks tries again. Main thread.
class DisplayPictures {
public:
    static constexpr std::chrono::milliseconds kTimeout{60000};  // like the revision files
    static constexpr size_t kMaxBodyBytes = 10 * 1024 * 1024;

    // `done` gets the picture, or a null image on failure.
    using Done = std::function<void(const QImage& picture)>;

    DisplayPictures(std::shared_ptr<HttpClient> http, std::shared_ptr<Scheduler> main);
    ~DisplayPictures();
    DisplayPictures(const DisplayPictures&) = delete;
    DisplayPictures& operator=(const DisplayPictures&) = delete;

    // The picture when it is already here.
    const QImage* cached(const QUrl& url) const;
    // Runs `done` once the picture is known: at once when cached, else after the fetch. Nothing
    // runs once this object is gone.
    void fetch(const QUrl& url, Done done);

    // Decodes a body as a picture; null when it is too large or not a picture Qt can read within
    // its allocation limit.
    static QImage decode(const std::string& body);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace norvex
