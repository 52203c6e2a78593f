#pragma once

#include "platform/x11/WindowPictures.h"

#include <map>
#include <mutex>
#include <vector>

namespace norvex::test {

// Pictures from a table of images per window; streams that the test feeds by hand. A fed frame
// or stop goes through the stream's queue, as the real streams do.
class FakeWindowPictures final : public WindowPictures {
public:
    struct PictureRequest {
        WindowId id = 0;
        int width = 0;
        int height = 0;
        bool operator==(const PictureRequest&) const = default;
    };

    // The test's side of one followed window; it outlives the stream object the owner holds.
    class StreamControl {
    public:
        StreamControl(WindowId id, Millis interval, Scheduler& queue, WindowStreamHandlers handlers)
            : id(id), interval(interval), queue_(queue), handlers_(std::move(handlers))
        {
        }

        const WindowId id;
        const Millis interval;

        // Whether the owner still follows the window (not stopped, not ended by fail()).
        bool running() const { return *alive_; }
        // Posts one frame to the stream's queue.
        void deliver(VideoFrame frame)
        {
            queue_.post([alive = alive_, onFrame = handlers_.onFrame, frame = std::move(frame)] {
                if (*alive && onFrame) onFrame(frame);
            });
        }
        // Posts the stream's own end to its queue.
        void fail(WindowStreamError error)
        {
            queue_.post([alive = alive_, onStopped = handlers_.onStopped, error] {
                if (!*alive) return;
                *alive = false;
                if (onStopped) onStopped(error);
            });
        }
        void stop() { *alive_ = false; }

    private:
        Scheduler& queue_;
        WindowStreamHandlers handlers_;
        std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    };

    void setPicture(WindowId id, QImage image)
    {
        std::lock_guard lock(mutex_);
        pictures_[id] = std::move(image);
    }
    void removePicture(WindowId id)
    {
        std::lock_guard lock(mutex_);
        pictures_.erase(id);
    }
    std::vector<PictureRequest> pictureRequests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // When set, follow() fails with this error.
    std::optional<WindowStreamError> followError;
    // Every stream started, oldest first; the test feeds them.
    std::vector<std::shared_ptr<StreamControl>> streams;

    // The most recent stream, or null.
    StreamControl* lastStream() const { return streams.empty() ? nullptr : streams.back().get(); }

    std::optional<QImage> picture(WindowId id, int width, int height) override
    {
        std::lock_guard lock(mutex_);
        requests_.push_back({id, width, height});
        const auto found = pictures_.find(id);
        if (found == pictures_.end()) return std::nullopt;
        if (found->second.width() == width && found->second.height() == height) return found->second;
        return found->second.scaled(width, height);
    }

    WindowStreamStart follow(WindowId id, Millis interval, Scheduler& queue, WindowStreamHandlers handlers) override
    {
        if (followError) return {nullptr, *followError};
        auto control = std::make_shared<StreamControl>(id, interval, queue, std::move(handlers));
        streams.push_back(control);
        return {std::make_unique<Handle>(control), WindowStreamError::WindowGone};
    }

private:
    class Handle final : public WindowStream {
    public:
        explicit Handle(std::shared_ptr<StreamControl> control) : control_(std::move(control)) {}
        ~Handle() override { control_->stop(); }
        void stop() override { control_->stop(); }

    private:
        std::shared_ptr<StreamControl> control_;
    };

    mutable std::mutex mutex_;
    std::map<WindowId, QImage> pictures_;
    std::vector<PictureRequest> requests_;
};

}  // namespace norvex::test
