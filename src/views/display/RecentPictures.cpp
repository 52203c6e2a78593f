/*
 * Keeps the most recently shown pictures under a byte bound. A list orders them from most recent,
 * and a map from key to list position lets lookups and moves skip a search.
 */
#include "views/display/RecentPictures.h"

namespace norvex {

const QImage* RecentPictures::shown(const QString& key)
{
    auto found = byKey_.find(key);
    if (found == byKey_.end()) return nullptr;
    // splice relinks the node without copying, so the map's stored iterator stays valid.
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->picture;
}

void RecentPictures::keep(const QString& key, const QImage& picture)
{
    if (auto found = byKey_.find(key); found != byKey_.end()) drop(found->second);
    if (picture.sizeInBytes() > maxByteCount_) return;
    entries_.push_front({key, picture});
    byKey_[key] = entries_.begin();
    byteCount_ += picture.sizeInBytes();
    while (byteCount_ > maxByteCount_) drop(std::prev(entries_.end()));
}

void RecentPictures::drop(std::list<Entry>::iterator entry)
{
    byteCount_ -= entry->picture.sizeInBytes();
    byKey_.erase(entry->key);
    // The map entry is erased before the list node because it reads the key from the node.
    entries_.erase(entry);
}

}  // namespace norvex
