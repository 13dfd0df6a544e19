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

    /// True when an application took the address. May throw; launchExternalUrl() turns that into
    /// false.
    virtual bool open(const QUrl &url) = 0;
};

/// The platform's opener, over QDesktopServices. Answers false, without asking the platform, when
/// the process has no QGuiApplication.
class DesktopLinkOpener final : public LinkOpener
{
public:
    bool open(const QUrl &url) override;
};

/// Whether the app may hand `url` to an outside application: an absolute https or http address
/// with a host, or an absolute address whose scheme is one of `extraSchemes`, the schemes a page
/// opens on purpose (such as "weixin" on the WeChat sign-in page). Schemes compare without letter
/// case. Schemes that reach local files or run code (file, javascript, data, ...) are refused
/// even when named.
bool isExternalUrlAllowed(const QUrl &url, const QStringList &extraSchemes = {});

/// Opens `url` outside the app through the current opener when isExternalUrlAllowed() lets it
/// through. Answers the opener's answer: true when an application took the address; false for a
/// refused address and for any failure. Never throws.
bool launchExternalUrl(const QUrl &url, const QStringList &extraSchemes = {}) noexcept;

/// The same for an address given as text, parsed strictly: a text that is not a valid URL as it
/// stands (white space in it or around it, a stray "%", ...) answers false.
bool launchExternalUrl(const QString &url, const QStringList &extraSchemes = {}) noexcept;

/// The screens' link opener: trims `text` (the app's white space), reads it leniently as an
/// address and opens it outside the app when it is an https or http address; anything else does
/// nothing. True when an application took it. Never throws.
bool openWebLink(const QString &text) noexcept;

/// The opener launchExternalUrl() uses: the one installed last, else a DesktopLinkOpener.
LinkOpener &currentLinkOpener();

/// Installs `opener` for the whole process (tests install a recording one) and returns the one
/// installed before, so the caller can put it back; none means the desktop opener. The caller
/// keeps ownership and uninstalls before destroying it. Use from the main thread.
LinkOpener *installLinkOpener(LinkOpener *opener);

} // namespace qihe::platform
