/*
 * Counts and cuts UTF-8 text by grapheme cluster. It converts the text to a QString and walks Qt's
 * grapheme boundary finder, and both public functions share one loop that reports each cluster end
 * until told to stop.
 */
#include "util/Graphemes.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace norvex {

namespace {

// Calls `step` with the end of each grapheme cluster in turn until it returns false.
template <typename Step>
void forEachClusterEnd(const QString& text, Step step)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Boundaries after the start at 0 are each a cluster end, and -1 after the last one ends the
    // loop.
    while (finder.toNextBoundary() > 0) {
        if (!step(finder.position())) return;
    }
}

}  // namespace

int graphemeCount(std::string_view text)
{
    int count = 0;
    forEachClusterEnd(QString::fromUtf8(text.data(), qsizetype(text.size())), [&](qsizetype) {
        ++count;
        return true;
    });
    return count;
}

std::string firstGraphemes(std::string_view text, int count)
{
    if (count <= 0) return "";
    const QString whole = QString::fromUtf8(text.data(), qsizetype(text.size()));
    qsizetype end = whole.size();
    int seen = 0;
    forEachClusterEnd(whole, [&](qsizetype position) {
        // For count 2 on "abc" the second end, 2, becomes the cut; a shorter text keeps end at its
        // full size.
        if (++seen < count) return true;
        end = position;
        return false;
    });
    return whole.left(end).toStdString();
}

}  // namespace norvex
