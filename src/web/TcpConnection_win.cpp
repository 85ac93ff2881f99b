/*
 * A TCP client on a non-blocking Winsock socket. Connect resolves the host and tries each address
 * in turn. SendAll and Receive retry whenever Winsock says the call would block. WaitFor sleeps in
 * select() only for what is left before the deadline. AddressList frees the resolved addresses on
 * every return, and the destructor closes whatever socket is left open.
 */
#include "web/TcpConnection_win.h"

#include <ws2tcpip.h>

#include <algorithm>

namespace {

struct AddressList
{
    addrinfo* first = nullptr;
    ~AddressList()
    {
        if (first != nullptr) {
            freeaddrinfo(first);
        }
    }
};

}  // namespace

TcpConnection::~TcpConnection()
{
    if (m_socket != INVALID_SOCKET) {
        closesocket(m_socket);
    }
}

bool TcpConnection::WaitFor(bool writing, TimePoint deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    // Time is rounded down to microseconds; nothing left ends the wait without calling select.
    if (left.count() <= 0) {
        return false;
    }
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(m_socket, &ready);
    FD_SET(m_socket, &failed);
    timeval timeout{};
    // Example: 2,500,000 microseconds left gives tv_sec 2 and tv_usec 500000.
    timeout.tv_sec = static_cast<long>(left.count() / 1000000);
    timeout.tv_usec = static_cast<long>(left.count() % 1000000);
    // The first argument is ignored by Winsock.
    const int result = select(0, writing ? nullptr : &ready, writing ? &ready : nullptr, &failed, &timeout);
    // A refused connection is reported in failed and leaves ready unset, so the wait returns
    // false.
    return result > 0 && FD_ISSET(m_socket, &ready);
}

bool TcpConnection::Connect(const std::string& host, int port, TimePoint deadline)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    AddressList addresses;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &addresses.first) != 0) {
        return false;
    }
    for (const addrinfo* address = addresses.first; address != nullptr; address = address->ai_next) {
        m_socket = socket(address->ai_family, address->ai_socktype, address->ai_protocol);
        if (m_socket == INVALID_SOCKET) {
            continue;
        }
        u_long nonBlocking = 1;
        if (ioctlsocket(m_socket, FIONBIO, &nonBlocking) == 0) {
            const int result = connect(m_socket, address->ai_addr, static_cast<int>(address->ai_addrlen));
            // A non-blocking connect normally fails with WSAEWOULDBLOCK; once the socket is
            // writable, SO_ERROR tells whether it really connected.
            if (result == 0 || (WSAGetLastError() == WSAEWOULDBLOCK && WaitFor(true, deadline))) {
                int error = 0;
                int length = sizeof error;
                if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0
                    && error == 0) {
                    return true;
                }
            }
        }
        // Closed before the next address is tried, so after total failure m_socket is
        // INVALID_SOCKET again.
        closesocket(m_socket);
        m_socket = INVALID_SOCKET;
    }
    return false;
}

bool TcpConnection::SendAll(std::string_view bytes, TimePoint deadline)
{
    while (!bytes.empty()) {
        // At most 1 MiB goes into each call, so the length always fits send's int.
        const int piece = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
        const int sent = send(m_socket, bytes.data(), piece, 0);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (WSAGetLastError() != WSAEWOULDBLOCK || !WaitFor(true, deadline)) {
            return false;
        }
    }
    return true;
}

int TcpConnection::Receive(char* buffer, int size, TimePoint deadline)
{
    // A service that sends without pause must not carry the exchange past its deadline.
    if (std::chrono::steady_clock::now() >= deadline) {
        return -1;
    }
    for (;;) {
        const int got = recv(m_socket, buffer, size, 0);
        // 0 means the peer closed; it is passed on as it is.
        if (got >= 0) {
            return got;
        }
        if (WSAGetLastError() != WSAEWOULDBLOCK || !WaitFor(false, deadline)) {
            return -1;
        }
    }
}
