// A second launch in a process of its own: hands a line to the instance listening on a socket.
//   norvex_instance_handoff SOCKET reopen
//   norvex_instance_handoff SOCKET link LINK
// Exits 0 when delivered, 3 when nobody listens, 4 when the line is too long, 2 on bad arguments.
#include "platform/desktop/linux/LocalInstanceChannel.h"

#include <QCoreApplication>

#include <string>

using namespace norvex;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 3) return 2;
    InstanceMessage message;
    if (std::string(argv[2]) == "link" && argc == 4) {
        message = {InstanceMessage::Kind::link, argv[3]};
    } else if (std::string(argv[2]) != "reopen") {
        return 2;
    }
    switch (LocalInstanceChannel::handOff(QString::fromLocal8Bit(argv[1]), message)) {
        case LocalInstanceChannel::HandOff::delivered:
            return 0;
        case LocalInstanceChannel::HandOff::noInstance:
            return 3;
        case LocalInstanceChannel::HandOff::tooLong:
            return 4;
    }
    return 2;
}
