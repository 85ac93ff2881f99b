/*
 * Picks the proxy for one HTTPS request from the current user's WinINet settings. Automatic
 * configuration, by script address or discovery, is asked first. When it yields nothing and a
 * manual proxy is on, that proxy and its exceptions decide. Otherwise the request goes direct.
 * Narrow and Wide convert between UTF-16 and UTF-8 on the way to and from the Windows calls.
 */
#include "web/SystemProxy_win.h"

#include "web/AutoProxy_win.h"
#include "web/ProxyRule.h"

#include <windows.h>
#include <wininet.h>

namespace {

std::string Narrow(const wchar_t* text)
{
    if (text == nullptr || *text == L'\0') {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // size counts the terminating null, so "ab" gives 3 and is cut to 2 below; a failed conversion
    // gives a 1-byte buffer cut to empty.
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
    narrow.resize(narrow.size() - 1);
    return narrow;
}

std::wstring Wide(const std::string& text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
    wide.resize(wide.size() - 1);
    return wide;
}

// What the Internet options say, as WinINet reads them for the current user.
struct InternetOptions
{
    // Left as direct when the query fails, so a failure means no proxy.
    DWORD flags = PROXY_TYPE_DIRECT;
    std::string proxy;
    std::string bypass;
    std::string autoConfigUrl;
};

InternetOptions CurrentOptions()
{
    INTERNET_PER_CONN_OPTIONW options[4] = {};
    options[0].dwOption = INTERNET_PER_CONN_FLAGS;
    options[1].dwOption = INTERNET_PER_CONN_PROXY_SERVER;
    options[2].dwOption = INTERNET_PER_CONN_PROXY_BYPASS;
    options[3].dwOption = INTERNET_PER_CONN_AUTOCONFIG_URL;
    INTERNET_PER_CONN_OPTION_LISTW list{};
    list.dwSize = sizeof list;
    list.dwOptionCount = 4;
    list.pOptions = options;
    DWORD size = sizeof list;
    InternetOptions current;
    if (!InternetQueryOptionW(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &list, &size)) {
        return current;
    }
    current.flags = options[0].Value.dwValue;
    current.proxy = Narrow(options[1].Value.pszValue);
    current.bypass = Narrow(options[2].Value.pszValue);
    current.autoConfigUrl = Narrow(options[3].Value.pszValue);
    // options[0] holds a DWORD; only entries 1 to 3 carry strings WinINet allocated, and they are
    // freed once copied.
    for (int i = 1; i < 4; ++i) {
        if (options[i].Value.pszValue != nullptr) {
            GlobalFree(options[i].Value.pszValue);
        }
    }
    return current;
}

}  // namespace

std::optional<std::string> SystemProxyFor(const std::string& url, const std::string& host)
{
    const InternetOptions options = CurrentOptions();
    if ((options.flags & (PROXY_TYPE_AUTO_PROXY_URL | PROXY_TYPE_AUTO_DETECT)) != 0) {
        const std::wstring script =
            (options.flags & PROXY_TYPE_AUTO_PROXY_URL) != 0 ? Wide(options.autoConfigUrl) : std::wstring();
        if (const std::optional<std::wstring> proxies = AutomaticProxiesFor(Wide(url), script)) {
            // The script may name several, the first one is taken.
            return ProxyForHttpsHost(Narrow(proxies->c_str()), "", host);
        }
    }
    // Also reached when automatic configuration is on but returns nothing.
    if ((options.flags & PROXY_TYPE_PROXY) != 0) {
        return ProxyForHttpsHost(options.proxy, options.bypass, host);
    }
    return std::nullopt;
}
