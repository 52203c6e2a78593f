#pragma once

#include <QImage>
#include <QRect>

struct AVFrame;
struct SwsContext;

namespace norvex {

// Where a picture of one size goes in a video of another: scaled to fit, aspect kept, centred,
// each side even and at least 2.
QRect fitInto(int sourceWidth, int sourceHeight, int videoWidth, int videoHeight);

// Turns pictures into the encoder's 4:2:0 frames of a fixed size, on black where the picture's
// aspect leaves room. Keeps its scaler between pictures of the same size.
class FrameConverter {
public:
    FrameConverter(int width, int height);
    ~FrameConverter();

    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // Fills `frame` (4:2:0, the converter's size, writable). False when the picture is empty or
    // cannot be scaled.
    bool convert(const QImage& picture, AVFrame* frame);

private:
    int width_;
    int height_;
    SwsContext* scaler_ = nullptr;
};

}  // namespace norvex
