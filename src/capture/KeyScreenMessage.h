#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>
#include <string>

namespace norvex {

// A kept picture as JPEG of quality 85; none when it cannot be encoded.
std::optional<QByteArray> keyScreenJpeg(const QImage& picture);

// The picture socket's text for one kept picture, the JPEG in standard Base64:
// {"trigger":"realtime_video.per_participant","data":{"source":"screenshare","format":"jpeg","frame":"…","keep":true}}
std::string keyScreenMessage(const QByteArray& jpeg);

}  // namespace norvex
