/*
 * Records one window of a detected call into an MP4 file named by the session token, then either
 * moves it to the unsent folder and hands it to the uploader, or deletes it. Public calls post
 * their work to the recorder's queue, where a repeating tick finds the call's window and starts a
 * frame stream. The first frame opens the writer, and endSegment ends the recording when the
 * window closes, the stream stops or writing fails. Stream callbacks carry a stream number so
 * frames from an earlier stream are ignored, and onApp hears on the main queue which application
 * is being recorded, or none.
 */
#include "capture/VideoRecorder.h"

#include "capture/KeyScreens.h"
#include "capture/VideoUpload.h"
#include "platform/media/VideoWriter.h"
#include "platform/x11/WindowPictures.h"
#include "util/Log.h"
#include "util/NumberFormat.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace norvex {

namespace fs = std::filesystem;

namespace {

constexpr int kAverageBitsPerSecond = 600000;
constexpr Millis kMaxKeyFrameInterval{5000};
constexpr int kFramesPerSecond = 10;

}  // namespace

VideoRecorder::VideoRecorder(std::string site, std::string token, Dependencies dependencies)
    : site_(std::move(site)), token_(std::move(token)), deps_(std::move(dependencies))
{
}

std::shared_ptr<VideoRecorder> VideoRecorder::make(std::string site, std::string token, Dependencies dependencies)
{
    // start and the other public calls use shared_from_this, so a recorder must be owned by a
    // shared_ptr like the one made here.
    return std::shared_ptr<VideoRecorder>(
        new VideoRecorder(std::move(site), std::move(token), std::move(dependencies)));
}

VideoRecorder::~VideoRecorder()
{
    timer_.cancel();
}

void VideoRecorder::start(std::optional<CallDetector::Call> call, bool paused)
{
    // The call and paused state are stored on every start; the timer is made only when not stopped
    // and no timer is running, so a second start only updates them.
    deps_.queue->post([self = shared_from_this(), call = std::move(call), paused] {
        self->call_ = call;
        self->paused_ = paused;
        if (self->stopped_ || !self->timer_.isCancelled()) return;
        // Ticks begin at once, and the timer holds only a weak pointer, so it does not keep the
        // recorder alive.
        self->timer_ = self->deps_.queue->every(kTick, Millis(0), kLeeway, [weak = self->weak_from_this()] {
            if (auto recorder = weak.lock()) recorder->tick();
        });
    });
}

void VideoRecorder::setCall(std::optional<CallDetector::Call> call)
{
    deps_.queue->post([self = shared_from_this(), call = std::move(call)] { self->call_ = call; });
}

void VideoRecorder::setPaused(bool paused)
{
    deps_.queue->post([self = shared_from_this(), paused] { self->paused_ = paused; });
}

void VideoRecorder::tellApp(std::optional<std::string> app)
{
    // The owner set onApp before start and never changes it, so reading it here is safe.
    if (onApp) deps_.main->post([onApp = onApp, app = std::move(app)] { onApp(app); });
}

std::string VideoRecorder::recordingFile() const
{
    return VideoUpload::folder("Recording") + "/" + token_ + ".mp4";
}

bool VideoRecorder::stopRecording()
{
    // False when already stopped, so finish and discard act only once between them, whichever
    // comes first.
    if (stopped_) return false;
    stopped_ = true;
    timer_.cancel();
    endSegment();
    return true;
}

void VideoRecorder::tick()
{
    if (stopped_) return;
    // While a stream runs, a tick only watches its window and ends the segment once it is gone.
    if (windowId_ && stream_) {
        // What counts is that the window still exists, shown or not.
        if (deps_.windows->windowExists(*windowId_)) return;
        log("video: the " + app_ + " window closed; recording stopped, what was written is kept");
        endSegment();
        return;
    }
    // Nothing starts after a segment with frames, while paused or without a call.
    if (segmentDone_ || paused_ || !call_) return;
    const std::optional<std::string> prefix = KeyScreens::windowPrefix(*call_);
    if (!prefix) return;
    if (!deps_.windows->screenRecordingAllowed()) return;
    begin(deps_.windows->windows(), *prefix, call_->app);
}

void VideoRecorder::begin(const std::vector<WindowInfo>& windows, const std::string& prefix, const std::string& app)
{
    if (stopped_ || segmentDone_ || stream_) return;
    const std::optional<WindowInfo> window = KeyScreens::pick(windows, deps_.windows->frontOrder(), prefix, windowId_);
    // A window that is found but not on screen is left for a later tick.
    if (!window || !window->onScreen) return;
    windowId_ = window->id;
    size_ = size(window->frame.width, window->frame.height);

    // Each stream gets a new number; its callbacks pass it back, and take and streamStopped ignore
    // any number but the latest.
    const std::uint64_t number = ++streamNumber_;
    std::weak_ptr<VideoRecorder> weak = weak_from_this();
    WindowStreamHandlers handlers;
    handlers.onFrame = [weak, number](VideoFrame frame) {
        if (auto self = weak.lock()) self->take(frame, number);
    };
    handlers.onStopped = [weak, number](WindowStreamError error) {
        if (auto self = weak.lock()) self->streamStopped(error, number);
    };
    WindowStreamStart started = deps_.pictures->follow(window->id, kFrameInterval, *deps_.queue, std::move(handlers));
    if (!started.stream) {
        log("video: could not start recording the " + app + " window (" + std::to_string(int(started.error)) +
            "); no video this session");
        // segmentDone_ makes every later tick and begin return at once, so the session stays
        // without video.
        segmentDone_ = true;
        tellApp(std::nullopt);
        return;
    }
    stream_ = std::move(started.stream);
    app_ = app;
    log("video: recording the " + app_ + " window, " + std::to_string(size_.first) + " × " +
        std::to_string(size_.second));
    tellApp(app_);
}

void VideoRecorder::take(const VideoFrame& frame, std::uint64_t stream)
{
    // Frames that arrive while paused are dropped, not kept for later.
    if (stream != streamNumber_ || !stream_ || paused_ || stopped_ || segmentDone_) return;
    if (!writer_) {
        // The writer opens on the first frame that gets through, with that frame's time as its
        // start.
        open(frame.timeMs);
        if (!writer_) return;
    }
    // Frames that come while the encoder is busy are dropped, never queued.
    if (writer_->status() != VideoWriterStatus::Failed && writer_->readyForMoreFrames()) writer_->append(frame);
    // Checked again after appending, so a failure on this frame ends the segment at once.
    if (writer_->status() == VideoWriterStatus::Failed) {
        log("video: writing failed (" + std::to_string(writer_->errorCode()) + "); stopped");
        endSegment();
    }
}

void VideoRecorder::open(std::int64_t frameTimeMs)
{
    const std::string path = recordingFile();
    std::error_code ignored;
    // The token names the file, so only a token that cannot leave the folder does.
    std::unique_ptr<VideoWriter> writer;
    if (VideoUpload::isSessionToken(token_)) {
        // Any file left under the same name is removed before writing.
        fs::remove(path, ignored);
        writer = deps_.writers->create(path, VideoSettings{size_.first, size_.second, kAverageBitsPerSecond,
                                                           kMaxKeyFrameInterval, kFramesPerSecond});
    }
    // A token that fails the check ends up here too.
    if (!writer) {
        log("video: could not create the file; no video this session");
        giveUp();
        return;
    }
    if (!writer->start(frameTimeMs)) {
        log("video: could not write the file (" + std::to_string(writer->errorCode()) + "); no video this session");
        writer->cancel();
        giveUp();
        return;
    }
    // When the frame was taken, on the wall clock.
    const double nowMs =
        std::chrono::duration<double, std::milli>(deps_.clock->monotonicNow().time_since_epoch()).count();
    // The frame's time is read on the monotonic clock's scale: with the clock at 10,000 ms and the
    // frame at 9,700 ms the age is 0.3 s, so a wall clock of 1,000 s gives startedAt_ 999,700 ms;
    // a non-finite age counts as 0.
    double ageSeconds = (nowMs - double(frameTimeMs)) / 1000;
    if (!std::isfinite(ageSeconds)) ageSeconds = 0;
    startedAt_ = static_cast<std::int64_t>((deps_.clock->wallSeconds() - ageSeconds) * 1000);
    writer_ = std::move(writer);
}

void VideoRecorder::giveUp()
{
    // Nothing more can be written this session, so nothing is captured or shown as recording.
    segmentDone_ = true;
    if (stream_) stream_->stop();
    stream_.reset();
    tellApp(std::nullopt);
}

void VideoRecorder::streamStopped(WindowStreamError error, std::uint64_t stream)
{
    // A stop from a stream that was replaced or already ended is ignored.
    if (stream != streamNumber_ || !stream_) return;
    if (error == WindowStreamError::WindowGone)
        log("video: the " + app_ + " window closed; recording stopped, what was written is kept");
    else
        log("video: the capture of the " + app_ + " window stopped (" + std::to_string(int(error)) +
            "); what was written is kept");
    endSegment();
}

void VideoRecorder::endSegment()
{
    // The stream is stopped and onApp is told none on every call, even after the segment is done.
    if (stream_) stream_->stop();
    stream_.reset();
    tellApp(std::nullopt);
    if (segmentDone_) return;
    if (!writer_) {
        // Nothing written yet: a later tick may begin again, with another window.
        windowId_.reset();
        return;
    }
    segmentDone_ = true;
    // Finished only when finish returns true within kFinishTimeout and the writer reports
    // Completed.
    const bool finished = writer_->finish(kFinishTimeout) && writer_->status() == VideoWriterStatus::Completed;
    if (finished) {
        log("video: finished the recording of the " + app_ + " window, " +
            formatFixed(VideoUpload::megabytes(recordingFile()), 1) + " MB");
        return;
    }
    log("video: the file could not be finished (" + std::to_string(writer_->errorCode()) + "); deleted");
    writer_->cancel();
    std::error_code ignored;
    fs::remove(recordingFile(), ignored);
    // With the writer reset, a later finish() finds none and uploads nothing.
    writer_.reset();
}

void VideoRecorder::finish()
{
    deps_.queue->post([self = shared_from_this()] {
        if (!self->stopRecording()) return;
        // Nothing written, or a file deleted by endSegment, leaves nothing to move or upload.
        if (!self->writer_ || !self->startedAt_) return;
        const std::string destination =
            VideoUpload::folder("Unsent") + "/" + VideoUpload::unsentName(self->token_, *self->startedAt_);
        std::error_code error;
        // An older file at the destination is removed first so the rename can take its place.
        fs::remove(destination, error);
        fs::rename(self->recordingFile(), destination, error);
        if (error) {
            log("video: could not move the file to Unsent (" + std::to_string(error.value()) +
                "); it stays in Recording, not sent");
            return;
        }
        self->deps_.upload->send(destination, self->site_, self->token_, *self->startedAt_, 1, kUploadTries);
    });
}

void VideoRecorder::discard()
{
    deps_.queue->post([self = shared_from_this()] {
        if (!self->stopRecording()) return;
        std::error_code ignored;
        // The file is removed only under the same token check that open uses, so a path built from
        // any other token is never touched.
        if (VideoUpload::isSessionToken(self->token_)) fs::remove(self->recordingFile(), ignored);
        log("video: deleted (the recording was cancelled)");
    });
}

}  // namespace norvex
