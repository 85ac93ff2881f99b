/*
 * Routes URL opening through one process-wide replaceable opener, and falls back to the desktop's
 * default handler when none is installed.
 */
#include "qt/Browser.h"

#include <QDesktopServices>

#include <utility>

namespace {

UrlOpener& Opener()
{
    static UrlOpener opener;
    return opener;
}

}  // namespace

void OpenInBrowser(const QUrl& url)
{
    if (Opener()) {
        Opener()(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

UrlOpener SetUrlOpener(UrlOpener opener)
{
    return std::exchange(Opener(), std::move(opener));
}
