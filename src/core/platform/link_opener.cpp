#include "core/platform/link_opener.h"

#include "core/text/white_space.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>

namespace qihe::platform {

namespace {

// No page may open these, whatever it asks for: they read local files or run code in whatever
// takes them.
const QStringList kNeverAllowed = {
    QStringLiteral("file"),
    QStringLiteral("javascript"),
    QStringLiteral("vbscript"),
    QStringLiteral("data"),
    QStringLiteral("blob"),
    QStringLiteral("filesystem"),
    QStringLiteral("about"),
    QStringLiteral("jar"),
    QStringLiteral("view-source"),
};

LinkOpener *&installedOpener()
{
    static LinkOpener *opener = nullptr;
    return opener;
}

} // namespace

LinkOpener::~LinkOpener() = default;

bool DesktopLinkOpener::open(const QUrl &url)
{
    // Without a GUI application QDesktopServices has no platform to ask and would complain on the
    // console; the app logs nothing.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QDesktopServices::openUrl(url);
}

bool isExternalUrlAllowed(const QUrl &url, const QStringList &extraSchemes)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (kNeverAllowed.contains(scheme))
        return false;
    if (scheme == u"https" || scheme == u"http")
        return !url.host().isEmpty();
    return extraSchemes.contains(scheme, Qt::CaseInsensitive);
}

bool launchExternalUrl(const QUrl &url, const QStringList &extraSchemes) noexcept
{
    try {
        if (!isExternalUrlAllowed(url, extraSchemes))
            return false;
        return currentLinkOpener().open(url);
    } catch (...) {
        return false;
    }
}

bool launchExternalUrl(const QString &url, const QStringList &extraSchemes) noexcept
{
    try {
        const QUrl parsed(url, QUrl::StrictMode);
        if (!parsed.isValid())
            return false;
        return launchExternalUrl(parsed, extraSchemes);
    } catch (...) {
        return false;
    }
}

bool openWebLink(const QString &text) noexcept
{
    try {
        const QString link = text::trimmed(text);
        if (link.isEmpty())
            return false;
        // Without extra schemes only https and http addresses with a host pass.
        return launchExternalUrl(QUrl(link, QUrl::TolerantMode));
    } catch (...) {
        return false;
    }
}

LinkOpener &currentLinkOpener()
{
    static DesktopLinkOpener desktop;
    LinkOpener *installed = installedOpener();
    return installed ? *installed : desktop;
}

LinkOpener *installLinkOpener(LinkOpener *opener)
{
    LinkOpener *previous = installedOpener();
    installedOpener() = opener;
    return previous;
}

} // namespace qihe::platform
