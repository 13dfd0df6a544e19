/*
 * Decides what becomes of a navigation in the payment web view and builds the HTML that posts an
 * order's form. decidePaymentNavigation() settles everything that is not plain https first, asking
 * paymentExternalUri() about payment apps, and only then compares hosts. No state is kept between
 * calls: the caller passes the visited addresses and the launching flag and must keep them
 * current. On the form side, paymentFormText() escapes the action and fields, and
 * paymentFormDocument() wraps form text into a page.
 */
#include "features/campus/presentation/payment_navigation.h"

#include "core/text/white_space.h"

#include <QHash>
#include <QStringList>

#include <qihe/build_settings.h>

namespace qihe::campus {

namespace {

const QStringList kPaymentSchemes = {
    QStringLiteral("weixin"),
    QStringLiteral("alipay"),
    QStringLiteral("alipays"),
    QStringLiteral("alipayqr"),
};

const QString kSuccessPath = QStringLiteral("/pages_plugins/recharge/webSuccess");

// The form calls submit itself: a point, "submit", optional white space and "(".
bool callsSubmit(const QString &text)
{
    const QString word = QStringLiteral(".submit");
    // The search goes on after a miss: ".submitted" has no "(" behind the word, yet a later
    // ".submit (" still counts.
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        qsizetype next = at + word.size();
        while (next < text.size() && text::isWhiteSpace(text.at(next).unicode()))
            ++next;
        if (next < text.size() && text.at(next) == u'(')
            return true;
    }
    return false;
}

bool onHost(const QString &host, const QString &base)
{
    // The added point makes the match end on a label boundary: for base "b.c", "a.b.c" matches and
    // "ab.c" does not. An empty base matches no host.
    return !base.isEmpty() && (host == base || host.endsWith(u'.' + base));
}

} // namespace

PaymentHosts PaymentHosts::fromBuild()
{
    // Both are lowered because the decision compares them with a lowered host; the card setting is
    // an origin, so its host is taken out first.
    return {QUrl(QString::fromUtf8(build::kCardOrigin)).host().toLower(),
        QString::fromUtf8(build::kPaymentCashierHost).toLower()};
}

PaymentNavigationDecision decidePaymentNavigation(
    const QString &text, bool isMainFrame, const PaymentNavigationContext &context)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return {};
    // An https address with user information also lands here; paymentExternalUri() knows no https,
    // so such an address gets the default decision.
    if (url.scheme() != u"https" || !url.userInfo().isEmpty()) {
        if (text == u"about:blank")
            return {PaymentNavigationAction::Allow};
        if (!isMainFrame || context.launching)
            return {};
        if (const std::optional<QUrl> external = paymentExternalUri(url))
            return {PaymentNavigationAction::OpenOutside, *external};
        return {};
    }
    const QString host = url.host().toLower();
    if (isMainFrame && host == context.hosts.cardHost) {
        const QString fragment = url.fragment(QUrl::FullyDecoded);
        // The success path is looked for behind the "#", and what follows its first "?" is cut
        // off, so parameters there do not matter.
        if (fragment.section(u'?', 0, 0) == kSuccessPath)
            return {PaymentNavigationAction::CloseAfterFrame};
    }
    // The exact text is looked up in `visited`, so the caller has to record an address before
    // reloading it; otherwise the reload would get the same answer again.
    if (onHost(host, context.hosts.cashierHost) && context.hasReferer && !context.visited.contains(text))
        return {PaymentNavigationAction::ReloadWithHeaders};
    return {PaymentNavigationAction::Allow};
}

std::optional<QUrl> paymentExternalUri(const QUrl &uri)
{
    const QString scheme = uri.scheme().toLower();
    if (kPaymentSchemes.contains(scheme))
        return uri;
    if (scheme != u"intent")
        return std::nullopt;
    QHash<QString, QString> pairs;
    const QStringList parts = uri.fragment(QUrl::FullyDecoded).split(u';');
    for (const QString &part : parts) {
        const qsizetype equals = part.indexOf(u'=');
        // Skips parts without a "=", such as "Intent" and "end", and parts with an empty name. Of
        // repeated names the last one wins.
        if (equals <= 0)
            continue;
        pairs.insert(part.left(equals), part.mid(equals + 1));
    }
    const QString target = pairs.value(QStringLiteral("scheme"));
    if (!kPaymentSchemes.contains(target))
        return std::nullopt;
    const QString text = uri.toString(QUrl::FullyEncoded);
    const qsizetype end = text.indexOf(QStringLiteral("#Intent;"));
    const QString rest = (end < 0 ? text : text.left(end)).mid(7);
    const QUrl rewritten(target + u':' + rest, QUrl::StrictMode);
    if (!rewritten.isValid())
        return std::nullopt;
    return rewritten;
}

QString paymentHtmlEscape(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // Each source character is looked at once, so the "&" of a reference just written is not
        // escaped again.
        switch (c.unicode()) {
        case u'&':
            escaped += QStringLiteral("&amp;");
            break;
        case u'<':
            escaped += QStringLiteral("&lt;");
            break;
        case u'>':
            escaped += QStringLiteral("&gt;");
            break;
        case u'"':
            escaped += QStringLiteral("&quot;");
            break;
        case u'\'':
            escaped += QStringLiteral("&#39;");
            break;
        case u'/':
            escaped += QStringLiteral("&#x2F;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString paymentFormText(const PaymentHtmlForm &form)
{
    QString text = QStringLiteral("<form method=\"post\" action=\"")
        + paymentHtmlEscape(form.action().toString(QUrl::FullyEncoded)) + QStringLiteral("\">");
    for (const auto &[name, value] : form.fields()) {
        text += QStringLiteral("<input type=\"hidden\" name=\"") + paymentHtmlEscape(name)
            + QStringLiteral("\" value=\"") + paymentHtmlEscape(value) + QStringLiteral("\">");
    }
    return text + QStringLiteral("</form>");
}

QString paymentFormDocument(const QString &formText)
{
    QString document = QStringLiteral("<!doctype html><html><head><meta name=\"viewport\" "
                                      "content=\"width=device-width, initial-scale=1\"></head><body>")
        + formText;
    if (!callsSubmit(formText)) {
        // Waits for load so that the form has been parsed, and does nothing when the document
        // holds no form.
        document += QStringLiteral("<script>window.addEventListener('load', function () { "
                                   "var form = document.forms[0]; if (form) form.submit(); });</script>");
    }
    return document + QStringLiteral("</body></html>");
}

} // namespace qihe::campus
