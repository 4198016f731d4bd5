#pragma once
// Loopback sockets for tests that need a port of their own: bound (and listening, if asked) on
// 127.0.0.1 at a port the system picks.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace QvnTest {

inline int LoopbackSocket(bool listening, int* port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (listening && listen(fd, 4) != 0) || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ADD_FAILURE() << "cannot open a local socket: " << std::strerror(errno);
    *port = ntohs(address.sin_port);
    return fd;
}

// A bound port that nothing listens on: connections to it are refused.
class RefusingPort {
public:
    RefusingPort() : _fd(LoopbackSocket(false, &_port)) {}
    ~RefusingPort() { close(_fd); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int Port() const { return _port; }

private:
    int _port = 0;
    int _fd;
};

}  // namespace QvnTest
