/*
 * Looks up a desktop entry file by id in the XDG applications folders and returns its Name from
 * the [Desktop Entry] group. The id is screened first so that it can only name a plain file in
 * those folders.
 */
#include "platform/desktop/linux/DesktopEntryNames.h"

#include <QFile>
#include <QStandardPaths>

namespace norvex {

namespace {

// Accepts 1 to 200 ASCII letters, digits, '.', '_' or '-', with no leading '.' and no "..", so a
// slash or a parent step can never get through; "org.foo-bar" passes, while "../x" and ".hidden"
// fail.
bool isPlainId(const std::string& id)
{
    if (id.empty() || id.size() > 200 || id.front() == '.' || id.find("..") != std::string::npos) return false;
    for (char c : id) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '_' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> installedApplicationName(const std::string& desktopId)
{
    if (!isPlainId(desktopId)) return std::nullopt;
    const QString path =
        QStandardPaths::locate(QStandardPaths::ApplicationsLocation, QString::fromStdString(desktopId) + ".desktop");
    if (path.isEmpty()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;

    bool inEntry = false;
    std::optional<std::string> name;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // A group header switches the state, so Name= lines in any other group, such as an action
        // group, are ignored.
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        // The first non-empty Name= wins, and localized keys like Name[de]= do not match.
        // Hidden=true returns nothing even after a name was found.
        if (line.startsWith("Name=") && !name) {
            const QString value = line.mid(5).trimmed();
            if (!value.isEmpty()) name = value.toStdString();
        } else if (line == "Hidden=true") {
            return std::nullopt;
        }
    }
    return name;
}

}  // namespace norvex
