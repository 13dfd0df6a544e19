#pragma once

#include "features/campus/domain/payment_html_form.h"

#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace qihe::campus {

/// The two web hosts the cashier page knows: the school's campus-card web host (its success
/// address closes the page) and the payment provider's web cashier host (its pages want the
/// order's Referer). Lower case, without scheme or port.
struct PaymentHosts
{
    QString cardHost;
    QString cashierHost;

    /// The hosts of the build settings.
    static PaymentHosts fromBuild();
};

/// What the cashier page does with one navigation of its web view.
enum class PaymentNavigationAction {
    Allow,
    Refuse,
    /// Refuse it, and hand `external` to the payment app registered for it.
    OpenOutside,
    /// Allow it, remember the address and send the order's extra headers (its Referer) on the
    /// navigation's own request: the page itself going to the provider's cashier, first visit.
    AllowWithHeaders,
    /// Refuse it, and close the page once the current frame is over.
    CloseAfterFrame,
};

struct PaymentNavigationDecision
{
    PaymentNavigationAction action = PaymentNavigationAction::Refuse;
    /// The address for the payment app (OpenOutside only).
    QUrl external {};
};

/// Where the page stands when a navigation is asked about.
struct PaymentNavigationContext
{
    PaymentHosts hosts;
    /// The order names a Referer for the provider's cashier.
    bool hasReferer = false;
    /// Addresses already sent with the extra headers (and the first h5 address).
    QSet<QString> visited {};
    /// A payment app is being opened: no second one starts.
    bool launching = false;
};

/// The cashier page's decision on a navigation to `url` (its text as the web view gives it),
/// of the page itself (`isMainFrame`) or of a frame inside it. Only the payment apps' schemes
/// leave the app, and only from the page itself, one at a time; anything else that is not https
/// without user information is refused ("about:blank" excepted).
PaymentNavigationDecision decidePaymentNavigation(
    const QString &url, bool isMainFrame, const PaymentNavigationContext &context);

/// The address to hand to a payment app for `uri`: itself for weixin, alipay, alipays and
/// alipayqr addresses; for an Android intent address whose "scheme" names one of those, the
/// address rewritten to that scheme ("intent://pay?x=1#Intent;scheme=alipays;end" gives
/// "alipays://pay?x=1"); else none.
std::optional<QUrl> paymentExternalUri(const QUrl &uri);

/// `text` with &, <, >, ", ' and / replaced by character references.
QString paymentHtmlEscape(const QString &text);

/// The form element that posts `form`: method post, its escaped action, one hidden input per
/// field in the school's order, names and values escaped.
QString paymentFormText(const PaymentHtmlForm &form);

/// The page that posts `formText`: an HTML5 document with only a viewport element in its head,
/// the form in its body and, unless the form already calls submit itself, a script that submits
/// the first form once the window has loaded. Only the code the markup runs counts as calling
/// submit (a script element, an event handler attribute): text and attribute values, such as a
/// field's escaped value, never do.
QString paymentFormDocument(const QString &formText);

} // namespace qihe::campus
