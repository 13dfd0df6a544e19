#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace qihe::platform {

/// Hands an address to an application outside the app: the system browser, or the application
/// registered for the address's scheme. Never a browser inside the app.
class LinkOpener
{
public:
    virtual ~LinkOpener();

    /// True when an application took the address. May throw; openLink() turns that into false.
    virtual bool open(const QUrl &url) = 0;
};

/// The platform's opener, over QDesktopServices. Answers false, without asking the platform, when
/// the process has no QGuiApplication.
class DesktopLinkOpener final : public LinkOpener
{
public:
    bool open(const QUrl &url) override;
};

/// What a page lets leave the app: https and http addresses with a host, plus the schemes the page
/// opens on purpose (such as "weixin" on the WeChat sign-in page). Whatever the page names, an
/// address that carries user information ("https://user:pw@host/") is refused, and so is every
/// scheme that reads local files or runs code (file, javascript, data, ...). Schemes compare
/// without letter case.
struct LinkRule
{
    QStringList extraSchemes {};

    /// Web addresses only: the home shell, the sign-in page, the password-reset page, the
    /// service-operations pages and the update installer.
    static LinkRule web() { return {}; }
};

/// Whether `rule` lets `url` go to an outside application.
bool isExternalUrlAllowed(const QUrl &url, const LinkRule &rule = LinkRule::web());

/// The one way the app opens an address outside itself: through the current opener, when `rule`
/// lets it through. Answers the opener's answer: true when an application took the address;
/// false for a refused address and for any failure. Never throws.
bool openLink(const QUrl &url, const LinkRule &rule = LinkRule::web()) noexcept;

/// The same for a link given as text: trimmed (the app's white space) and read leniently, so a
/// space inside is escaped; a text that still is no address answers false.
bool openLink(const QString &text, const LinkRule &rule = LinkRule::web()) noexcept;

/// The opener openLink() uses: the one installed last, else a DesktopLinkOpener.
LinkOpener &currentLinkOpener();

/// Installs `opener` for the whole process (tests install a recording one) and returns the one
/// installed before, so the caller can put it back; none means the desktop opener. The caller
/// keeps ownership and uninstalls before destroying it. Use from the main thread.
LinkOpener *installLinkOpener(LinkOpener *opener);

} // namespace qihe::platform
