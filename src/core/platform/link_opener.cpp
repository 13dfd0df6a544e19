#include "core/platform/link_opener.h"

#include "core/text/url_text.h"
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

bool isExternalUrlAllowed(const QUrl &url, const LinkRule &rule)
{
    // User information in a link is a classic disguise ("https://bank.example@evil.example/"), and
    // no page of the app has a reason to send one.
    if (!url.isValid() || url.isRelative() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (kNeverAllowed.contains(scheme))
        return false;
    if (scheme == u"https" || scheme == u"http")
        return !url.host().isEmpty();
    return rule.extraSchemes.contains(scheme, Qt::CaseInsensitive);
}

bool openLink(const QUrl &url, const LinkRule &rule) noexcept
{
    try {
        if (!isExternalUrlAllowed(url, rule))
            return false;
        return currentLinkOpener().open(url);
    } catch (...) {
        return false;
    }
}

bool openLink(const QString &text, const LinkRule &rule) noexcept
{
    try {
        const auto url = text::parseUrlLenient(text::trimmed(text));
        return url && openLink(*url, rule);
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
