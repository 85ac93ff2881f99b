#pragma once

#include <optional>
#include <string>

// The proxies ("host:port;host:port") that automatic configuration names for url: the
// script at scriptUrl, or the one found on the network (WPAD) when scriptUrl is empty.
// Nothing when it says to go direct or fails. (WinHTTP's header cannot stand beside
// WinINet's, so this has a file of its own.)
std::optional<std::wstring> AutomaticProxiesFor(const std::wstring& url, const std::wstring& scriptUrl);
