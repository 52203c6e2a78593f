/*
 * Mirrors the meeting bot's tile for one session and posts new content to it. start sets the
 * session handle and a PollLoop whose rounds run refreshRound. A round reads the tile state, then
 * the preset list when needed, then the preview, and calls `done` only after the last step. show,
 * used by card, video, pasteImage, openPanel and showFile, holds busy_ while the post and a
 * follow-up refresh run and keeps an error text on failure. Replies are handled on the main
 * scheduler and checked through a QPointer first.
 */
#include "assistant/TileSession.h"

#include "platform/desktop/Clipboard.h"
#include "platform/desktop/ImageFileChooser.h"
#include "site/PlainGet.h"

#include <QFile>
#include <QPointer>

#include <cmath>

namespace norvex {

namespace {

constexpr double kReadTimeoutSeconds = 30;
constexpr double kShowTimeoutSeconds = 60;

// The tile's flags come as Booleans or as the numbers 1 and 0.
bool flag(const Json::Value* value)
{
    // A value that is neither a Boolean nor exactly 1, including a missing one, reads as false.
    if (auto b = Json::boolean(value)) return *b;
    return Json::number(value) == 1.0;
}

std::string showPath(const SessionAPI& api)
{
    return "/api/live/" + api.token + "/show";
}

}  // namespace

TileSession::TileSession(std::shared_ptr<Scheduler> main, std::shared_ptr<Clipboard> clipboard,
                         std::shared_ptr<ImageFileChooser> chooser, QObject* parent)
    : ObservableModel(parent), main_(std::move(main)), clipboard_(std::move(clipboard)), chooser_(std::move(chooser))
{
}

void TileSession::start(SessionApiProvider api)
{
    api_ = std::move(api);
    // The old loop is cancelled first, so only one loop follows the tile.
    poll_.cancel();
    QPointer<TileSession> self(this);
    poll_ = PollLoop::start(main_, kPollInterval, [self](const PollLoop& loop, std::function<void()> finished) {
        // Nothing left to follow once the model is gone.
        if (!self) return;
        // A reply that arrives after this loop was cancelled changes nothing, but `finished` still
        // runs.
        self->refreshRound([loop] { return loop.isRunning(); }, std::move(finished));
    });
}

void TileSession::refresh(std::function<void()> done)
{
    // A manual refresh is always applied, even while no loop runs.
    refreshRound([] { return true; }, std::move(done));
}

void TileSession::refreshRound(StillWanted wanted, std::function<void()> done)
{
    // A no-op stands in so every later path can call it unchecked.
    if (!done) done = [] {};
    if (!api_) {
        update(can_, false);
        done();
        return;
    }
    const SessionAPI api = api_();
    QPointer<TileSession> self(this);
    api.call("GET", showPath(api), std::nullopt, kReadTimeoutSeconds, main_,
             [self, wanted = std::move(wanted), done = std::move(done)](ApiResult result) {
                 if (!self || !wanted()) return done();
                 std::optional<Json::Value> reply;
                 if (result.ok()) reply = Json::parse(result.body());
                 // A failed request or a non-object reply turns can_ off and keeps the other
                 // fields.
                 if (!reply || !reply->is_object()) {
                     self->update(self->can_, false);
                     return done();
                 }
                 self->applyState(*reply, done);
             });
}

void TileSession::applyState(const Json::Value& reply, std::function<void()> done)
{
    const bool wasAllowed = can_;
    update(can_, flag(Json::at(reply, "can")));
    // While the tile may not be used, the other fields keep their last values.
    if (!can_) return done();

    QPointer<TileSession> self(this);
    // Holds its own copy of the reply, since it may run after the presets request, when the
    // caller's reply is gone.
    auto rest = [self, reply, done] {
        if (!self) return done();
        const Json::Value* showing = Json::at(reply, "showing");
        self->update(self->presenting_, flag(Json::at(reply, "presenting")));
        self->update(self->kind_, Json::str(Json::at(showing, "kind")));
        self->update(self->title_, Json::str(Json::at(showing, "title")));
        self->update(self->by_, Json::str(Json::at(showing, "by")));
        self->loadPreview(Json::str(Json::at(showing, "previewUrl")), done);
    };
    // Example: on the first allowed reply wasAllowed is false, so presets load first; later rounds
    // reload them only while the list is empty.
    if (!wasAllowed || presets_.empty()) {
        loadPresets(rest);
    } else {
        rest();
    }
}

void TileSession::loadPresets(std::function<void()> done)
{
    if (!api_) return done();
    const SessionAPI api = api_();
    QPointer<TileSession> self(this);
    api.call("GET", "/api/me/stills", std::nullopt, kReadTimeoutSeconds, main_, [self, done](ApiResult result) {
        if (!self || !result.ok()) return done();
        const auto reply = Json::parse(result.body());
        if (!reply || !reply->is_array()) return done();
        const auto elements = Json::objects(&*reply);
        // When Json::objects yields fewer entries than the array holds, the whole reply is ignored
        // and the old presets stay.
        if (elements.size() != reply->size()) return done();
        std::vector<TilePreset> presets;
        for (const Json::Value* element : elements) {
            TilePreset preset{Json::str(Json::at(element, "id")), Json::str(Json::at(element, "name")),
                              Json::str(Json::at(element, "previewUrl"))};
            // Entries without an id are left out.
            if (!preset.id.empty()) presets.push_back(std::move(preset));
        }
        self->update(self->presets_, std::move(presets));
        done();
    });
}

void TileSession::loadPreview(const std::string& address, std::function<void()> done)
{
    if (address == loadedPreview_) return done();
    // Remembered before the download, so a failed one is not repeated for the same address.
    loadedPreview_ = address;
    if (address.empty()) {
        // A null QImage stands for no preview.
        update(preview_, QImage());
        return done();
    }
    QPointer<TileSession> self(this);
    fetch(address, [self, done](ApiResult result) {
        if (self && result.ok()) {
            const std::string& bytes = result.body();
            // Bytes that do not decode give a null image and clear the preview; a failed download
            // leaves the old one.
            self->update(self->preview_, QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                                          static_cast<int>(bytes.size())));
        }
        done();
    });
}

void TileSession::fetch(const std::string& address, std::function<void(ApiResult)> done)
{
    // An address starting with '/' is a site path and goes through the session's API call.
    if (!address.empty() && address.front() == '/' && api_) {
        api_().call("GET", address, std::nullopt, kReadTimeoutSeconds, main_, std::move(done));
        return;
    }
    // Only web addresses are downloaded, whatever the site names.
    const SessionAPI api = api_ ? api_() : SessionAPI{};
    auto toResult = [done](HttpResult answer) {
        if (auto* response = std::get_if<HttpResponse>(&answer)) return done(ApiResult::success(response->body));
        done(ApiResult::failure(std::get<TransportError>(answer)));
    };
    // With no connection or HTTP client, or when plainGet declines the address, the reply is a
    // failure with "Bad address." and code 0. The 30 s timeout is passed as 30000 ms.
    if (!api.connection || !api.connection->http ||
        !plainGet(*api.connection->http, address, Millis(std::llround(kReadTimeoutSeconds * 1000)), main_, toResult))
        done(ApiResult::failure(ApiError{"Bad address.", 0}));
}

void TileSession::show(Json::Value body)
{
    // Ignored without a session handle or while a post or its refresh runs.
    if (!api_ || busy_) return;
    update(busy_, true);
    update(error_, std::string());
    const SessionAPI api = api_();
    QPointer<TileSession> self(this);
    api.call("POST", showPath(api), body, kShowTimeoutSeconds, main_, [self](ApiResult result) {
        if (!self) return;
        if (!result.ok()) self->update(self->error_, result.description());
        // busy_ clears only after the follow-up refresh, so the controls stay locked until the new
        // state is read. The error survives because a refresh never touches error_.
        self->refresh([self] {
            if (self) self->update(self->busy_, false);
        });
    });
}

void TileSession::card(const std::string& title, const std::vector<std::string>& lines, bool accent)
{
    Json::Value body{{"kind", "card"}, {"title", title}, {"tone", accent ? "accent" : "plain"}};
    // "lines" is left out when there are none.
    if (!lines.empty()) body["lines"] = lines;
    show(std::move(body));
}

void TileSession::video(const std::string& url, bool loop, bool sound)
{
    show(Json::Value{{"kind", "video"}, {"url", url}, {"loop", loop}, {"sound", sound}});
}

void TileSession::pasteImage()
{
    for (const char* type : {"image/png", "image/jpeg", "image/tiff"}) {
        // Only the first type found is tried.
        if (auto bytes = clipboard_->data(type)) return showPicture(*bytes);
    }
    // Reached only when the clipboard holds none of the three types.
    update(error_, std::string("No image on the clipboard."));
}

void TileSession::openPanel()
{
    // A cancelled chooser does nothing.
    if (auto path = chooser_->choose()) showFile(*path);
}

void TileSession::showFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        update(error_, std::string("Could not read that file."));
        return;
    }
    const QByteArray bytes = file.readAll();
    // A read error after a successful open gets the same message.
    if (file.error() != QFileDevice::NoError) {
        update(error_, std::string("Could not read that file."));
        return;
    }
    showPicture(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void TileSession::showPicture(const std::string& bytes)
{
    const auto picture = encode(bytes);
    if (!picture) {
        update(error_, std::string("That is not a PNG or JPEG image."));
        return;
    }
    // fromRawData wraps the encoded bytes without copying; `picture` outlives its use here, and
    // toBase64 builds its own copy.
    const QByteArray data =
        QByteArray::fromRawData(picture->bytes.data(), static_cast<qsizetype>(picture->bytes.size()));
    show(Json::Value{{"kind", "image"}, {"type", picture->type}, {"data", data.toBase64().toStdString()}});
}

}  // namespace norvex
