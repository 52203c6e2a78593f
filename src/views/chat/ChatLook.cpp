#include "views/chat/ChatLook.h"

#include "platform/desktop/WebAddress.h"
#include "site/ElapsedClock.h"

namespace norvex {

BubbleLook bubbleLook(const ChatEntry& entry)
{
    BubbleLook look;
    look.user = entry.role == "user";
    if (look.user && entry.via == "call" && !entry.speaker.empty()) look.asker = entry.speaker;
    for (const auto& source : entry.sources) {
        look.sources.push_back("[" + clock(source.start) + "] " + source.speaker + ": " + source.text);
    }
    // Only web addresses become links; anything else is left out like an unreadable one.
    for (const auto& link : entry.links) {
        if (!isWebAddress(link.url)) continue;
        look.links.push_back({link.title.empty() ? link.url : link.title, link.url});
    }
    return look;
}

}  // namespace norvex
