/*
 * Asks WinHTTP which proxies automatic configuration names for a URL, using either the given
 * script or network discovery. The list is returned only when the answer is a named proxy.
 */
#include "web/AutoProxy_win.h"

#include <windows.h>
#include <winhttp.h>

std::optional<std::wstring> AutomaticProxiesFor(const std::wstring& url, const std::wstring& scriptUrl)
{
    // The session itself goes direct, so fetching the script never depends on a proxy.
    const HINTERNET session =
        WinHttpOpen(L"", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (session == nullptr) {
        return std::nullopt;
    }
    // The script's download is bounded as the exchange's own connection is.
    WinHttpSetTimeouts(session, 10000, 10000, 10000, 10000);
    WINHTTP_AUTOPROXY_OPTIONS automatic{};
    if (!scriptUrl.empty()) {
        automatic.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
        automatic.lpszAutoConfigUrl = scriptUrl.c_str();
    } else {
        automatic.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
        automatic.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    automatic.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info{};
    std::optional<std::wstring> proxies;
    if (WinHttpGetProxyForUrl(session, url.c_str(), &automatic, &info)) {
        // A direct answer, or one with no proxy string, leaves proxies empty.
        if (info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && info.lpszProxy != nullptr) {
            proxies = info.lpszProxy;
        }
        // WinHTTP's returned strings are the caller's to free with GlobalFree, the bypass list
        // included, whether or not a proxy is kept.
        if (info.lpszProxy != nullptr) {
            GlobalFree(info.lpszProxy);
        }
        if (info.lpszProxyBypass != nullptr) {
            GlobalFree(info.lpszProxyBypass);
        }
    }
    WinHttpCloseHandle(session);
    return proxies;
}
