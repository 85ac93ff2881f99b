#pragma once

#include <winsock2.h>

#include <chrono>
#include <string>
#include <string_view>

// One TCP connection whose every wait ends at a time the caller gives, whatever the peer
// does: the socket never blocks, each wait is a select() bounded by what is left.
class TcpConnection
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    TcpConnection() = default;
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Tries each address of host in turn until one takes the connection by deadline.
    bool Connect(const std::string& host, int port, TimePoint deadline);
    bool SendAll(std::string_view bytes, TimePoint deadline);
    // Bytes received into buffer: more than 0, 0 when the peer closed, -1 on an error or
    // when nothing came by deadline.
    int Receive(char* buffer, int size, TimePoint deadline);

private:
    bool WaitFor(bool writing, TimePoint deadline);

    SOCKET m_socket = INVALID_SOCKET;
};
