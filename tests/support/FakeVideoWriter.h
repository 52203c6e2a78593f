#pragma once

#include "platform/media/VideoWriter.h"

#include <QFile>

#include <optional>
#include <vector>

namespace norvex::test {

// Video writers that write a small text file in place of a video ("start <ms>", then one line per
// frame "frame <ms> <width>x<height>"), so owners can move and upload real files, and whose
// failures are scripted. What each writer saw stays in its record after the writer is gone.
class FakeVideoWriters final : public VideoWriters {
public:
    struct Record {
        std::string path;
        VideoSettings settings;
        std::optional<std::int64_t> startTimeMs;
        std::vector<VideoFrame> frames;
        std::optional<Millis> finishTimeout;
        VideoWriterStatus status = VideoWriterStatus::Ready;
        int errorCode = 0;
    };

    // Scripted behaviour of the writers made from now on.
    bool createFails = false;
    std::optional<int> startFailsWith;   // start() fails with this code
    std::optional<int> failAtFrame;      // this append (1 = the first) fails the writer
    int failCode = -28;                  // the code of that failure
    bool ready = true;                   // readyForMoreFrames()
    std::optional<int> finishFailsWith;  // finish() does not complete; this code

    std::vector<std::shared_ptr<Record>> records;
    Record* last() const { return records.empty() ? nullptr : records.back().get(); }

    std::unique_ptr<VideoWriter> create(const std::string& path, const VideoSettings& settings) override
    {
        if (createFails) return nullptr;
        auto record = std::make_shared<Record>();
        record->path = path;
        record->settings = settings;
        records.push_back(record);
        return std::make_unique<Writer>(*this, record);
    }

private:
    class Writer final : public VideoWriter {
    public:
        Writer(const FakeVideoWriters& script, std::shared_ptr<Record> record)
            : script_(script), record_(std::move(record))
        {
        }

        bool start(std::int64_t firstFrameTimeMs) override
        {
            if (script_.startFailsWith) return fail(*script_.startFailsWith);
            record_->startTimeMs = firstFrameTimeMs;
            if (!write("start " + std::to_string(firstFrameTimeMs) + "\n", QIODevice::WriteOnly)) return fail(-2);
            record_->status = VideoWriterStatus::Writing;
            return true;
        }
        bool readyForMoreFrames() const override
        {
            return script_.ready && record_->status == VideoWriterStatus::Writing;
        }
        bool append(const VideoFrame& frame) override
        {
            if (!readyForMoreFrames()) return false;
            if (!record_->frames.empty() && frame.timeMs <= record_->frames.back().timeMs) return false;
            const int number = static_cast<int>(record_->frames.size()) + 1;
            if (script_.failAtFrame && number >= *script_.failAtFrame) return fail(script_.failCode);
            record_->frames.push_back(frame);
            const std::string line = "frame " + std::to_string(frame.timeMs) + " " +
                                     std::to_string(frame.image.width()) + "x" + std::to_string(frame.image.height()) +
                                     "\n";
            return write(line, QIODevice::Append) || fail(script_.failCode);
        }
        bool finish(Millis timeout) override
        {
            record_->finishTimeout = timeout;
            if (record_->status != VideoWriterStatus::Writing) return false;
            if (script_.finishFailsWith) return fail(*script_.finishFailsWith);
            record_->status = VideoWriterStatus::Completed;
            return true;
        }
        void cancel() override
        {
            if (record_->status != VideoWriterStatus::Completed) record_->status = VideoWriterStatus::Cancelled;
        }
        VideoWriterStatus status() const override { return record_->status; }
        int errorCode() const override { return record_->errorCode; }

    private:
        bool fail(int code)
        {
            record_->status = VideoWriterStatus::Failed;
            record_->errorCode = code;
            return false;
        }
        bool write(const std::string& text, QIODevice::OpenMode mode)
        {
            QFile file(QString::fromStdString(record_->path));
            if (!file.open(mode)) return false;
            return file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
        }

        const FakeVideoWriters& script_;
        std::shared_ptr<Record> record_;
    };
};

}  // namespace norvex::test
