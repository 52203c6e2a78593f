#include "capture/VideoUpload.h"

#include "platform/desktop/DeviceKeyStore.h"
#include "util/Log.h"
#include "util/NumberFormat.h"
#include "util/Paths.h"
#include "util/ProcessConstants.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace norvex {

namespace fs = std::filesystem;

namespace {

const char kNotSignedIn[] = "video: not sent, this computer is not signed in; kept in Unsent";
const char kKeptForNextLaunch[] = "; kept in Unsent, tried again when the app next opens";

// The upload address, only for a site the key may go to and a token that cannot leave its path.
std::optional<std::string> uploadAddress(const std::string& site, const std::string& token)
{
    if (std::find(ORIGINS.begin(), ORIGINS.end(), site) == ORIGINS.end() || !VideoUpload::isSessionToken(token))
        return std::nullopt;
    const std::string address = site + "/api/live/" + token + "/media/video";
    if (!QUrl(QString::fromStdString(address), QUrl::StrictMode).isValid()) return std::nullopt;
    return address;
}

void makeOwnerOnlyFolder(const std::string& path)
{
    ::mkdir(path.c_str(), 0700);
}

}  // namespace

bool VideoUpload::isSessionToken(const std::string& token)
{
    static const QRegularExpression pattern("^[a-z2-7]{20}$");
    return pattern.match(QString::fromStdString(token)).hasMatch();
}

double VideoUpload::megabytes(const std::string& file)
{
    std::error_code error;
    const auto bytes = fs::file_size(file, error);
    return error ? 0.0 : double(bytes) / 1e6;
}

VideoUpload::VideoUpload(Dependencies dependencies) : deps_(std::move(dependencies)) {}

std::shared_ptr<VideoUpload> VideoUpload::make(Dependencies dependencies)
{
    return std::shared_ptr<VideoUpload>(new VideoUpload(std::move(dependencies)));
}

std::string VideoUpload::folder(const std::string& name)
{
    const std::string data = dataHome();
    std::error_code ignored;
    fs::create_directories(data, ignored);
    // The folders hold meetings: only their owner may look in.
    const std::string product = data + "/norvex Audio";
    makeOwnerOnlyFolder(product);
    const std::string path = product + "/" + name;
    makeOwnerOnlyFolder(path);
    return path;
}

std::string VideoUpload::unsentName(const std::string& token, std::int64_t startedAt)
{
    return token + "-" + std::to_string(startedAt) + ".mp4";
}

std::optional<VideoUpload::Unsent> VideoUpload::parse(const std::string& name)
{
    static const QRegularExpression pattern("^[a-z2-7]{20}-[0-9]+\\.mp4$");
    if (!pattern.match(QString::fromStdString(name)).hasMatch()) return std::nullopt;
    const std::string stem = name.substr(0, name.size() - 4);
    const size_t dash = stem.find('-');
    const std::string digits = stem.substr(dash + 1);
    std::int64_t startedAt = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), startedAt);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return std::nullopt;
    return Unsent{stem.substr(0, dash), startedAt};
}

void VideoUpload::send(const std::string& file, const std::string& site, const std::string& token,
                       std::int64_t startedAt, int attempt, int tries)
{
    start(Try{file, site, token, startedAt, attempt, tries});
}

void VideoUpload::start(const Try& attempt)
{
    // At launch the secret store may not have answered yet: the try waits for its answer.
    deps_.keys->read([self = shared_from_this(), attempt](std::optional<std::string> key) { self->put(attempt, key); });
}

void VideoUpload::put(const Try& attempt, const std::optional<std::string>& key)
{
    const std::optional<std::string> address = uploadAddress(attempt.site, attempt.token);
    if (!key || key->empty() || !address) {
        log(kNotSignedIn);
        return;
    }
    HttpRequest request;
    request.method = "PUT";
    request.url = *address;
    request.headers = {{"Authorization", "Bearer " + *key},
                       {"Content-Type", "video/mp4"},
                       {"X-Media-Started-At", std::to_string(attempt.startedAt)}};
    request.bodyFile = attempt.file;
    // A large file on a slow line takes minutes; only a stalled upload fails.
    request.timeout = kIdleTimeout;
    request.timeoutWhileIdle = true;
    const double sizeMegabytes = megabytes(attempt.file);
    deps_.http->send(std::move(request), [self = shared_from_this(), attempt, sizeMegabytes](HttpResult result) {
        self->answered(result, attempt, sizeMegabytes);
    });
}

void VideoUpload::answered(const HttpResult& result, const Try& attempt, double sizeMegabytes)
{
    const auto* response = std::get_if<HttpResponse>(&result);
    if (!response) {
        const std::string& description = std::get<TransportError>(result).description;
        failed(description.empty() ? "no answer" : description, attempt);
        return;
    }
    const int status = response->status;
    const std::string code = std::to_string(status);
    std::error_code ignored;
    if (status >= 200 && status <= 299) {
        fs::remove(attempt.file, ignored);
        log("video: sent (" + code + "), " + formatFixed(sizeMegabytes, 1) + " MB");
    } else if (status == 409 || status == 410) {
        fs::remove(attempt.file, ignored);
        log("video: the server does not want it (" + code + "); deleted");
    } else if (status == 507) {
        fs::path setAside(attempt.file);
        setAside.replace_extension("no-room.mp4");
        fs::rename(attempt.file, setAside, ignored);
        log("video: the server has no room for it (" + code + "); kept in Unsent, not sent again");
    } else if (status > 499) {
        failed(code, attempt);
    } else {
        log("video: upload failed (" + code + ")" + kKeptForNextLaunch);
    }
}

void VideoUpload::failed(const std::string& reason, const Try& attempt)
{
    if (attempt.attempt >= attempt.tries) {
        log("video: upload failed (" + reason + ")" + kKeptForNextLaunch);
        return;
    }
    Try next = attempt;
    ++next.attempt;
    log("video: upload failed (" + reason + "); trying again in " + std::to_string(kRetryDelay.count() / 60000) +
        " min (try " + std::to_string(next.attempt) + " of " + std::to_string(next.tries) + ")");
    deps_.retries->after(kRetryDelay, [self = shared_from_this(), next] { self->start(next); });
}

void VideoUpload::sendLeftovers()
{
    const std::string unsent = folder("Unsent");
    std::vector<std::pair<std::string, Unsent>> found;
    std::error_code error;
    for (fs::directory_iterator entry(unsent, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (auto parsed = parse(name)) found.emplace_back(entry->path().string(), *parsed);
    }
    if (found.empty()) return;
    log("video: " + std::to_string(found.size()) + " recording(s) left unsent; trying each once");
    for (const auto& [file, parsed] : found) send(file, ORIGINS.front(), parsed.token, parsed.startedAt, 1, 1);
}

}  // namespace norvex
