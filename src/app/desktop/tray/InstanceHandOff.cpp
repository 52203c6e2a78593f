/*
 * Decides at launch whether this process becomes the single running instance or passes its work to
 * the one that already runs. linkArguments keeps the arguments that are not options.
 * becomeTheInstance tries to listen on the local channel. If another instance holds it, each link
 * is sent over the socket, or a reopen message when there are none. An empty result means this
 * launch goes on running; a number is the exit status to end with.
 */
#include "app/desktop/tray/InstanceHandOff.h"

#include "platform/desktop/linux/LocalInstanceChannel.h"
#include "util/Log.h"

#include <cstdio>

namespace norvex {

std::vector<std::string> linkArguments(const std::vector<std::string>& args)
{
    std::vector<std::string> links;
    for (const std::string& arg : args)
        if (!arg.empty() && arg[0] != '-') links.push_back(arg);
    return links;
}

std::optional<int> becomeTheInstance(LocalInstanceChannel& channel, const std::string& socketPath,
                                     const std::vector<std::string>& links)
{
    std::vector<InstanceMessage> messages;
    for (const std::string& link : links) messages.push_back({InstanceMessage::Kind::link, link});
    // With no links, a single reopen message asks the running instance to show itself.
    if (messages.empty()) messages.push_back({InstanceMessage::Kind::reopen, {}});
    // Twice: the running instance may end between the two steps.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (channel.listen()) {
            case LocalInstanceChannel::Listen::listening:
                return std::nullopt;
            case LocalInstanceChannel::Listen::failed:
                log("link channel: running without it; links and a second launch will not reach this instance");
                return std::nullopt;
            case LocalInstanceChannel::Listen::otherInstance:
                break;
        }
        int status = 0;
        // A noInstance answer marks the attempt failed and stops sending the remaining messages,
        // so the loop retries listening.
        bool reached = true;
        for (const InstanceMessage& message : messages) {
            switch (LocalInstanceChannel::handOff(QString::fromStdString(socketPath), message)) {
                case LocalInstanceChannel::HandOff::delivered:
                    break;
                case LocalInstanceChannel::HandOff::tooLong:
                    std::fprintf(stderr, "norvex-audio: a link over 8 KiB was not handed to the running instance\n");
                    // A link that is too long is skipped but the rest are still sent; the launch
                    // then exits with 1.
                    status = 1;
                    break;
                case LocalInstanceChannel::HandOff::noInstance:
                    reached = false;
                    break;
            }
            if (!reached) break;
        }
        // Every message reached the instance: the exit status is 0, or 1 if a link was too long.
        if (reached) return status;
    }
    std::fprintf(stderr, "norvex-audio: another instance holds the link channel but does not answer\n");
    return 1;
}

}  // namespace norvex
