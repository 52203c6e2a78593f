#include "views/display/DisplayPictures.h"

#include "site/PlainGet.h"
#include "views/display/RecentPictures.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace norvex {

namespace {

// `size` scaled down to the pixel budget, keeping its aspect; a side that would vanish keeps one
// pixel and the other gives way.
QSize withinPixelBudget(QSize size)
{
    const double pixelCount = double(size.width()) * double(size.height());
    if (pixelCount <= double(DisplayPictures::kMaxPixelCount)) return size;
    const double scale = std::sqrt(double(DisplayPictures::kMaxPixelCount) / pixelCount);
    qint64 width = std::max<qint64>(1, qint64(size.width() * scale));
    qint64 height = std::max<qint64>(1, qint64(size.height() * scale));
    if (width * height > DisplayPictures::kMaxPixelCount)
        (width == 1 ? height : width) = DisplayPictures::kMaxPixelCount;
    return {int(width), int(height)};
}

}  // namespace

struct DisplayPictures::State {
    explicit State(qint64 maxCachedBytes) : pictures(maxCachedBytes) {}

    std::shared_ptr<HttpClient> http;
    std::shared_ptr<Scheduler> main;
    RecentPictures pictures;
    std::map<QString, std::vector<Done>> waiting;
};

DisplayPictures::DisplayPictures(std::shared_ptr<HttpClient> http, std::shared_ptr<Scheduler> main,
                                 qint64 maxCachedBytes)
    : state_(std::make_shared<State>(maxCachedBytes))
{
    state_->http = std::move(http);
    state_->main = std::move(main);
}

DisplayPictures::~DisplayPictures() = default;

void DisplayPictures::fetch(const QUrl& url, Done done)
{
    const QString key = url.toString(QUrl::FullyEncoded);
    if (const QImage* picture = state_->pictures.shown(key)) {
        done(*picture);
        return;
    }
    auto& waiting = state_->waiting[key];
    waiting.push_back(std::move(done));
    if (waiting.size() > 1) return;  // one fetch serves every block that asks meanwhile

    std::weak_ptr<State> weak = state_;
    auto answered = [weak, key](const HttpResult& result) {
        auto state = weak.lock();
        if (!state) return;  // the window is gone
        QImage picture;
        if (const auto* response = std::get_if<HttpResponse>(&result); response && response->status == 200) {
            picture = decode(response->body);
        }
        if (!picture.isNull()) state->pictures.keep(key, picture);
        auto callbacks = std::move(state->waiting[key]);
        state->waiting.erase(key);
        for (auto& callback : callbacks) callback(picture);
    };
    if (!plainGet(*state_->http, key.toStdString(), kTimeout, state_->main, answered, kMaxBodyBytes)) {
        answered(TransportError{"not a web address"});
    }
}

QImage DisplayPictures::decode(const std::string& body)
{
    if (body.empty() || body.size() > kMaxBodyBytes) return {};
    QByteArray bytes = QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Where the format can (JPEG, most PNGs), the reader scales row by row and never holds the
    // picture whole; otherwise it scales once the picture is read.
    const QSize natural = reader.size();
    if (natural.isValid() && withinPixelBudget(natural) != natural) reader.setScaledSize(withinPixelBudget(natural));
    // The reader refuses pictures past its allocation limit instead of allocating them.
    QImage picture = reader.read();
    // A format that tells its size only once read.
    if (const QSize budgeted = withinPixelBudget(picture.size()); budgeted != picture.size())
        picture = picture.scaled(budgeted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

}  // namespace norvex
