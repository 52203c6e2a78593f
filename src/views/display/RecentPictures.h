#pragma once

#include <QImage>
#include <QString>

#include <list>
#include <map>

namespace norvex {

// The pictures a window showed last, up to a number of bytes in all: keeping one more drops the
// least recently shown until the rest fit. Main thread.
class RecentPictures {
public:
    explicit RecentPictures(qint64 maxByteCount) : maxByteCount_(maxByteCount) {}

    // The picture kept under `key`, which now counts as the most recently shown; null when none is.
    const QImage* shown(const QString& key);
    // Keeps `picture` under `key` as the most recently shown; one larger than the whole bound is
    // not kept.
    void keep(const QString& key, const QImage& picture);

private:
    struct Entry {
        QString key;
        QImage picture;
    };
    void drop(std::list<Entry>::iterator entry);

    std::list<Entry> entries_;  // the most recently shown first
    std::map<QString, std::list<Entry>::iterator> byKey_;
    qint64 byteCount_ = 0;
    const qint64 maxByteCount_;
};

}  // namespace norvex
