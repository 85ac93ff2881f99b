// What only the Windows client does: trust the roots of the Windows certificate store, and
// go through the proxy of the current user's Internet settings.
#include "WebTestAccounts.h"
#include "WebTestRig.h"
#include "web/WebExchange.h"

#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Test mode is off, so the login goes to the production origin of the endpoints.
std::string Login(const Endpoints& endpoints)
{
    return WebExchange(endpoints, false, OpCheckLogin, kLogin, kPassword, "", "");
}

// Run by the driver a second time, once it has put the test CA in the machine's Root store
// (a store Wine reads once per process): with no file named, the store is what is trusted.
TEST(WebTransportWin, rootsOfTheWindowsStoreAreTrustedWithNoFileNamed)
{
    // Only the run with the CA in the store sets this variable; every other run skips the test.
    if (std::getenv("DADUDEZ_TEST_CA_IN_ROOT_STORE") == nullptr) {
        GTEST_SKIP() << "the test CA is not in the Root store in this run";
    }
    const auto trusted = StartTrustedSim();
    // EndpointsFor with false names no CA file, so this login succeeds only if the store's roots
    // are trusted.
    EXPECT_EQ(Login(EndpointsFor(*trusted, false)), Token::kGoodLog);
    EXPECT_TRUE(ProbeConnection(EndpointsFor(*trusted, false), false));
    // The simulator with the expiredintermediate certificate must still give a connection error
    // with the store trusted.
    const auto expired = StartSimWith("expiredintermediate");
    EXPECT_EQ(Login(EndpointsFor(*expired, false)), Token::kConnexionError);
}

// A proxy on loopback that opens the tunnels it is asked for (HTTP CONNECT) and remembers
// their request lines.
class TunnelProxy
{
public:
    // Binds to port 0 so the system picks the port, which is read back before the serving thread
    // starts.
    TunnelProxy()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 8);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // Closing the listener makes the blocked accept fail, which ends Serve and lets the join
    // return; a tunnel in progress runs until one side closes.
    ~TunnelProxy()
    {
        closesocket(m_listener);
        m_thread.join();
    }
    int Port() const { return m_port; }
    // Returns a copy taken under the lock, since the serving thread appends at the same time.
    std::vector<std::string> Requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    // Serves one client at a time, so a second connection waits until the current tunnel closes.
    void Serve()
    {
        for (;;) {
            const SOCKET client = accept(m_listener, nullptr, nullptr);
            if (client == INVALID_SOCKET) {
                return;
            }
            Tunnel(client);
            closesocket(client);
        }
    }

    void Tunnel(SOCKET client)
    {
        std::string head;
        char byte = 0;
        // Reads byte by byte up to the blank line that ends the headers, so no tunnelled byte is
        // taken as header.
        while (head.find("\r\n\r\n") == std::string::npos && recv(client, &byte, 1, 0) == 1) {
            head += byte;
        }
        const std::string line = head.substr(0, head.find("\r\n"));
        {
            const std::lock_guard lock(m_mutex);
            m_requests.push_back(line);
        }
        // The last colon sits before the port because the version has none: for "CONNECT
        // localhost:8443 HTTP/1.0", atoi reads 8443 and stops at the space. The target is always
        // dialled on loopback, whatever host the line names.
        const std::size_t colon = line.rfind(':');
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        target.sin_port = htons(static_cast<u_short>(std::atoi(line.c_str() + colon + 1)));
        const SOCKET service = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // Only CONNECT to localhost is tunnelled; any other request, or a failed connect to the
        // target, gets a 502.
        if (!line.starts_with("CONNECT localhost:")
            || connect(service, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
            // 28 is the byte length of the 502 response.
            send(client, "HTTP/1.0 502 Bad Gateway\r\n\r\n", 28, 0);
            closesocket(service);
            return;
        }
        const std::string established = "HTTP/1.0 200 Connection established\r\n\r\n";
        send(client, established.data(), static_cast<int>(established.size()), 0);
        // Carries bytes both ways until either side closes.
        for (;;) {
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(client, &ready);
            FD_SET(service, &ready);
            // Winsock ignores select's first argument, and with no timeout the wait lasts until a
            // side is readable.
            if (select(0, &ready, nullptr, nullptr, nullptr) <= 0) {
                break;
            }
            // When both sides are readable the client goes first, and the other side is read on
            // the next pass.
            const SOCKET from = FD_ISSET(client, &ready) ? client : service;
            const SOCKET to = from == client ? service : client;
            char buffer[16384];
            const int got = recv(from, buffer, sizeof buffer, 0);
            // A close, an error or a short send on either side ends the tunnel.
            if (got <= 0 || send(to, buffer, got, 0) != got) {
                break;
            }
        }
        closesocket(service);
    }

    SOCKET m_listener = INVALID_SOCKET;
    int m_port = 0;
    std::thread m_thread;
    // It is mutable so the const Requests can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

// The current user's Internet settings for the test's time, as the Internet options write
// them. (A proxy per scheme, "http=...;https=...", is read by ProxyRule's own tests: Wine's
// WinINet hands over its http part only.)
class ProxySettings
{
public:
    // Opens the current user's Internet Settings key, creating it if needed; Set writes the
    // values.
    ProxySettings()
    {
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
                        0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
    }
    // Leaves the proxy switched off with an empty server and empty exceptions, not the values
    // found before.
    ~ProxySettings()
    {
        Set(0, "", "");
        RegCloseKey(m_key);
    }
    ProxySettings(const ProxySettings&) = delete;
    ProxySettings& operator=(const ProxySettings&) = delete;

    void Set(DWORD enable, const std::string& server, const std::string& bypass)
    {
        // The string sizes count the terminating NUL, as REG_SZ expects.
        RegSetValueExA(m_key, "ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable),
                       sizeof enable);
        RegSetValueExA(m_key, "ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(server.c_str()),
                       static_cast<DWORD>(server.size() + 1));
        RegSetValueExA(m_key, "ProxyOverride", 0, REG_SZ, reinterpret_cast<const BYTE*>(bypass.c_str()),
                       static_cast<DWORD>(bypass.size() + 1));
    }

private:
    HKEY m_key = nullptr;
};

TEST(WebTransportWin, exchangesGoThroughTheProxyOfTheUsersInternetSettings)
{
    const auto sim = StartTrustedSim();
    const Endpoints endpoints = TrustedEndpoints(*sim);
    const TunnelProxy proxy;
    ProxySettings settings;
    // The request line the client must send when it goes through the proxy.
    const std::string tunnel = "CONNECT localhost:" + std::to_string(sim->Port()) + " HTTP/1.0";
    const std::string proxyServer = "127.0.0.1:" + std::to_string(proxy.Port());
    // The exceptions case lists the host as LOCALHOST and still expects a direct connection, so
    // the match must ignore case.
    const struct
    {
        const char* name;
        DWORD enable;
        std::string server;
        std::string bypass;
        bool throughProxy;
    } cases[] = {
        {"one proxy for all", 1, proxyServer, "", true},
        {"proxy switched off", 0, proxyServer, "", false},
        {"host among the exceptions", 1, proxyServer, "*.example;LOCALHOST", false},
    };
    for (const auto& c : cases) {
        settings.Set(c.enable, c.server, c.bypass);
        // Counting the tunnels before each login lets a case see only the tunnel its own exchange
        // opened.
        const std::size_t before = proxy.Requests().size();
        EXPECT_EQ(Login(endpoints), Token::kGoodLog) << c.name;
        const std::vector<std::string> requests = proxy.Requests();
        // ASSERT stops the test before requests.back() could read an empty list or another case's
        // line.
        ASSERT_EQ(requests.size(), before + (c.throughProxy ? 1 : 0)) << c.name;
        if (c.throughProxy) {
            EXPECT_EQ(requests.back(), tunnel) << c.name;
        }
    }
    // A proxy on a port where nothing listens must make the login a connection error rather than a
    // direct connection.
    settings.Set(1, "127.0.0.1:" + std::to_string(ClosedLoopbackPort()), "");
    EXPECT_EQ(Login(endpoints), Token::kConnexionError) << "a proxy that is not there";
}

}  // namespace
