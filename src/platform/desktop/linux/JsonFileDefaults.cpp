#include "platform/desktop/linux/JsonFileDefaults.h"

#include "util/Json.h"
#include "util/Log.h"
#include "util/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <chrono>

namespace norvex {

namespace {
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

std::string JsonFileDefaults::standardPath()
{
    return configHome() + "/norvex-audio/defaults.json";
}

JsonFileDefaults::JsonFileDefaults(std::string path) : path_(std::move(path))
{
    load();
}

void JsonFileDefaults::load()
{
    QFile file(QString::fromStdString(path_));
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        log("defaults: could not read " + path_ + "; starting empty");
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    auto parsed = Json::parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (parsed && parsed->is_object()) {
        values_ = std::move(*parsed);
        return;
    }
    // Keep the unreadable file for the person to inspect; start from nothing.
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const QString aside = QString::fromStdString(path_) + ".bad-" + QString::number(stamp);
    QFile::rename(QString::fromStdString(path_), aside);
    log("defaults: unreadable file moved to " + aside.toStdString() + "; starting empty");
}

void JsonFileDefaults::save()
{
    const QString path = QString::fromStdString(path_);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, kOwnerOnly | QFileDevice::ExeOwner);
    }
    QSaveFile file(path);
    const std::string text = Json::compact(values_);
    lastWriteOk_ = file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerOnly) &&
                   file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
                   file.commit();
    if (!lastWriteOk_) log("defaults: could not write " + path_);
}

std::optional<nlohmann::json> JsonFileDefaults::value(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return *found;
}

void JsonFileDefaults::set(const std::string& key, const nlohmann::json& value)
{
    std::lock_guard<std::mutex> guard(mutex_);
    values_[key] = value;
    save();
}

void JsonFileDefaults::remove(const std::string& key)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (values_.erase(key) > 0) save();
}

bool JsonFileDefaults::lastWriteSucceeded() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return lastWriteOk_;
}

}  // namespace norvex
