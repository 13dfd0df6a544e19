#include "features/auth/presentation/wechat_navigation.h"

#include "core/text/url_text.h"

namespace qihe::auth {

WechatNavigationDecision decideWechatNavigation(
    const QString &url, bool isMainFrame, const std::optional<WechatChallenge> &challenge)
{
    using Action = WechatNavigationAction;
    if (challenge && challenge->ticketFromRedirect(url))
        return {Action::handToController};

    const auto parsed = text::parseUrlLenient(url);
    const QString scheme = parsed ? parsed->scheme().toLower() : QString();
    if (scheme == u"https")
        return {Action::allow};
    if (scheme == u"about") {
        const QString path = parsed->path();
        if (path == u"blank" || path == u"srcdoc")
            return {Action::allow};
    }
    if (scheme == u"weixin")
        return {Action::openOutside};
    return {Action::refuse, isMainFrame};
}

} // namespace qihe::auth
