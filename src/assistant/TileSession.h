#pragma once

#include "assistant/ObservableModel.h"
#include "assistant/PictureEncoding.h"
#include "assistant/PollLoop.h"
#include "assistant/SessionApiProvider.h"
#include "assistant/TilePreset.h"
#include "util/Json.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

class Clipboard;
class ImageFileChooser;

// The meeting bot's camera tile for one session: follows what the tile shows every 3 s, keeps the
// presets and a preview, and sends the person's choices. Main thread.
class TileSession : public ObservableModel {
    Q_OBJECT
public:
    static constexpr Millis kPollInterval{3000};

    TileSession(std::shared_ptr<Scheduler> main, std::shared_ptr<Clipboard> clipboard,
                std::shared_ptr<ImageFileChooser> chooser, QObject* parent = nullptr);

    bool can() const { return can_; }
    const std::string& title() const { return title_; }
    const std::string& kind() const { return kind_; }
    bool presenting() const { return presenting_; }
    const std::string& by() const { return by_; }
    const QImage& preview() const { return preview_; }  // null: none
    const std::vector<TilePreset>& presets() const { return presets_; }
    bool busy() const { return busy_; }
    const std::string& error() const { return error_; }

    // Replaces the session handle and the poll loop.
    void start(SessionApiProvider api);
    // The session store's close.
    void cancelPoll() { poll_.cancel(); }

    // One round of reading the tile from the site; `done` runs when it is over.
    void refresh(std::function<void()> done = {});

    void show(Json::Value body);
    void card(const std::string& title, const std::vector<std::string>& lines, bool accent);
    void video(const std::string& url, bool loop, bool sound);
    void pasteImage();
    void openPanel();

    // Shows a picture file or picture bytes, or says why it cannot (also for dropped pictures).
    void showFile(const QString& path);
    void showPicture(const std::string& bytes);

    static std::optional<EncodedPicture> encode(const std::string& bytes) { return encodePicture(bytes); }

private:
    using StillWanted = std::function<bool()>;
    void refreshRound(StillWanted wanted, std::function<void()> done);
    void applyState(const Json::Value& reply, std::function<void()> done);
    void loadPresets(std::function<void()> done);
    void loadPreview(const std::string& address, std::function<void()> done);
    void fetch(const std::string& address, std::function<void(ApiResult)> done);

    std::shared_ptr<Scheduler> main_;
    std::shared_ptr<Clipboard> clipboard_;
    std::shared_ptr<ImageFileChooser> chooser_;

    bool can_ = false;
    std::string title_;
    std::string kind_;
    bool presenting_ = false;
    std::string by_;
    QImage preview_;
    std::vector<TilePreset> presets_;
    bool busy_ = false;
    std::string error_;

    SessionApiProvider api_;
    PollLoop poll_;
    std::string loadedPreview_;
};

}  // namespace norvex
