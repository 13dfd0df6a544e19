#pragma once

#include "features/auth/domain/wechat_challenge.h"

#include <QString>

#include <optional>

namespace qihe::auth {

/// What the WeChat page does with one navigation of its web view.
enum class WechatNavigationAction {
    /// Let the web view load it: https, and about:blank or about:srcdoc.
    allow,
    /// The school's redirect to the portal with a ticket for the current challenge: blocked, so the
    /// portal page is never loaded, and handed to the sign-in controller to complete the sign-in.
    handToController,
    /// WeChat's own "weixin" address in the page itself: blocked and handed to an outside
    /// application (at most once per tap in the page). From a frame it is refused silently.
    openOutside,
    /// Everything else: blocked.
    refuse,
};

struct WechatNavigationDecision
{
    WechatNavigationAction action = WechatNavigationAction::refuse;
    /// A refused navigation of the page's own frame: the page tells "已阻止不受支持的页面跳转". A
    /// refused frame navigation is blocked silently.
    bool notice = false;

    /// The web view may load the address.
    bool allowsLoad() const { return action == WechatNavigationAction::allow; }

    friend bool operator==(const WechatNavigationDecision &, const WechatNavigationDecision &) = default;
};

/// Decides a navigation of the WeChat page's web view to `url` (as text), in this order: a ticket
/// for `challenge` (WechatChallenge::ticketFromRedirect) hands the address to the controller; any
/// other address on the school's portal that names a ticket (another challenge's, or one arriving
/// with no challenge) is refused, so no ticket is ever loaded; then, by the scheme in lower case ("" when the address does not parse), https is allowed, about only
/// for "blank" and "srcdoc", weixin opens outside from the page itself (a frame's is refused
/// silently), and anything else is refused, with the notice
/// when `isMainFrame`.
WechatNavigationDecision decideWechatNavigation(
    const QString &url, bool isMainFrame, const std::optional<WechatChallenge> &challenge);

} // namespace qihe::auth
