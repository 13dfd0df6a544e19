#include "features/auth/presentation/wechat_navigation.h"

#include "core/text/form_query.h"
#include "core/text/url_text.h"

#include <qihe/build_settings.h>

namespace qihe::auth {

namespace {

// An address on the school's portal that names a ticket. Loaded, it would hand that ticket to the
// portal inside the page; only the current challenge's redirect may use it, and through the
// controller. A query that cannot be decoded may hide one, so it counts when it names "ticket".
bool carriesPortalTicket(const QUrl &url, const std::optional<WechatChallenge> &challenge)
{
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    const bool onPortal = host == QString::fromUtf8(build::kPortalHost).toLower()
        || (challenge && host == challenge->serviceUrl().host(QUrl::FullyEncoded).toLower());
    if (!onPortal || !url.hasQuery())
        return false;
    const auto items = text::queryValues(url);
    if (!items)
        return url.query(QUrl::FullyEncoded).contains(QLatin1String("ticket"), Qt::CaseInsensitive);
    return !text::valuesOf(*items, u"ticket").isEmpty();
}

} // namespace

WechatNavigationDecision decideWechatNavigation(
    const QString &url, bool isMainFrame, const std::optional<WechatChallenge> &challenge)
{
    using Action = WechatNavigationAction;
    if (challenge && challenge->ticketFromRedirect(url))
        return {Action::handToController};

    const auto parsed = text::parseUrlLenient(url);
    if (parsed && carriesPortalTicket(*parsed, challenge))
        return {Action::refuse, isMainFrame};
    const QString scheme = parsed ? parsed->scheme().toLower() : QString();
    if (scheme == u"https")
        return {Action::allow};
    if (scheme == u"about") {
        const QString path = parsed->path();
        if (path == u"blank" || path == u"srcdoc")
            return {Action::allow};
    }
    // Only the page itself hands WeChat's links on; a frame's go nowhere.
    if (scheme == u"weixin")
        return isMainFrame ? WechatNavigationDecision {Action::openOutside} : WechatNavigationDecision {};
    return {Action::refuse, isMainFrame};
}

} // namespace qihe::auth
