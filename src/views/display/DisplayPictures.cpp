#include "views/display/DisplayPictures.h"

#include "site/PlainGet.h"

#include <QBuffer>
#include <QImageReader>

#include <map>
#include <vector>

namespace norvex {

struct DisplayPictures::State {
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<Scheduler> main;
    std::map<QString, QImage> pictures;
    std::map<QString, std::vector<Done>> waiting;
};

DisplayPictures::DisplayPictures(std::shared_ptr<HttpClient> http, std::shared_ptr<Scheduler> main)
    : state_(std::make_shared<State>())
{
    state_->http = std::move(http);
    state_->main = std::move(main);
}

DisplayPictures::~DisplayPictures() = default;

const QImage* DisplayPictures::cached(const QUrl& url) const
{
    auto found = state_->pictures.find(url.toString(QUrl::FullyEncoded));
    return found == state_->pictures.end() ? nullptr : &found->second;
}

void DisplayPictures::fetch(const QUrl& url, Done done)
{
    if (const QImage* picture = cached(url)) {
        done(*picture);
        return;
    }
    const QString key = url.toString(QUrl::FullyEncoded);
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
        if (!picture.isNull()) state->pictures[key] = picture;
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
    // The reader refuses pictures past its allocation limit instead of allocating them.
    return reader.read();
}

}  // namespace norvex
