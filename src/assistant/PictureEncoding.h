#pragma once

#include <QSize>

#include <cstddef>
#include <optional>
#include <string>

namespace norvex {

// A picture ready for the tile: its MIME type and bytes.
struct EncodedPicture {
    std::string type;
    std::string bytes;
    bool operator==(const EncodedPicture&) const = default;
};

// The most picture bytes the site takes in one show request, before Base64.
inline constexpr std::size_t kMaxPictureBytes = 4'000'000;

// PNG or JPEG within the limit goes as it is; anything else that decodes is redrawn on white to
// fit 1280 × 720 and sent as JPEG at falling quality until it fits. Nothing when it cannot be.
std::optional<EncodedPicture> encodePicture(const std::string& bytes);

// The size a redrawn picture gets: within 1280 × 720, never enlarged, at least 1 × 1.
QSize fittedPictureSize(QSize pixels);

}  // namespace norvex
