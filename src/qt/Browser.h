#pragma once

#include <QUrl>

#include <functional>

// Opens a URL in the operator's default browser. Whether a browser started is not known
// and not reported. A test installs an opener to see the URL instead; while one is
// installed no browser starts.
using UrlOpener = std::function<void(const QUrl&)>;

void OpenInBrowser(const QUrl& url);

// An empty opener restores the browser. Returns the one it replaces.
UrlOpener SetUrlOpener(UrlOpener opener);
