#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace qihe::auth {

/// When a page in the app's web view may open an outside app (a payment app, WeChat): only from
/// the page itself, never from a frame inside it, and at most once per tap in the page. A page
/// that loads may open one without a tap (a cashier that hands over to the payment app by itself),
/// so the gate starts open and every page load opens it again; taps do not add up.
class OutsideAppGate
{
public:
    /// A load of the page itself began.
    void pageLoadStarted() { m_open = true; }
    /// The student tapped (or clicked) in the page.
    void tapped() { m_open = true; }
    /// Whether a navigation of the page (`isMainFrame`) or of a frame may open an outside app
    /// now; when it may, the allowance is spent.
    bool take(bool isMainFrame);

private:
    bool m_open = true;
};

/// The Referer header the web engine sends for `referer` on a request to `destination`: the
/// longest form of it that the engine's default referrer policy (strict-origin-when-cross-origin)
/// accepts, since the engine cancels a request whose Referer says more than the policy allows.
/// The address without its fragment and user information on the same origin (its origin alone
/// when that text is longer than 4096); its origin followed by "/" on another origin; none from
/// https to an address that is not https, and none when `referer` is not an http or https address
/// with a host.
std::optional<QString> refererFor(const QString &referer, const QUrl &destination);

} // namespace qihe::auth
