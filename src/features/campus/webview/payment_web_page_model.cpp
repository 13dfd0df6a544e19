/*
 * Decides what the embedded cashier page loads and how it answers the web view's callbacks.
 * setFlow() or setResult() picks the content, then each navigation goes through
 * answerNavigation(), whose decision depends on the hosts, the visited addresses and whether a
 * launch is pending. Opening an app and asking to close are both put off with a zero timer, so the
 * web view gets its answer first. After popped(), m_gone stops further launches, close requests
 * and error reports.
 */
#include "features/campus/webview/payment_web_page_model.h"

#include "core/platform/link_opener.h"
#include "features/campus/presentation/recharge/recharge_flow_model.h"

#include <QTimer>

#include <qihe/build_settings.h>

namespace qihe::campus {

namespace {

const QString kJsapiMessage = QStringLiteral(
    "学校返回的是微信内支付入口，本应用无法直接打开。请返回核对，并通过学校微信服务完成支付。");
const QString kNothingToOpenMessage = QStringLiteral("学校没有返回可打开的支付页面。请返回核对，不要重复下单。");
const QString kFirstLoadMessage = QStringLiteral("无法打开支付页面，请返回核对订单");
const QString kLoadMessage = QStringLiteral("支付页面暂时无法加载，请返回核对订单后继续支付");
const QString kAppMessage = QStringLiteral("未能打开支付应用，请确认已安装微信或支付宝");

// What the cashier page lets leave the app: the payment apps, besides the web.
const platform::LinkRule kPaymentApps {{QStringLiteral("weixin"), QStringLiteral("alipay"),
    QStringLiteral("alipays"), QStringLiteral("alipayqr")}};

QVariantMap headersOf(const PaymentResult &result)
{
    // A map holds one value per name, so a repeated header name keeps its last value.
    QVariantMap headers;
    for (const auto &[name, value] : result.h5Headers())
        headers.insert(name, value);
    return headers;
}

} // namespace

PaymentWebPageModel::PaymentWebPageModel(QObject *parent)
    : QObject(parent)
{ }

PaymentWebPageModel::~PaymentWebPageModel() = default;

void PaymentWebPageModel::setFlow(QObject *flow)
{
    if (flow == m_flow)
        return;
    m_flow = flow;
    // Null or an object of another type casts to null, which leaves no result and leads to the
    // error message instead of a page.
    auto *recharge = qobject_cast<RechargeFlowModel *>(flow);
    setResult(recharge ? recharge->paymentResult() : std::nullopt);
}

void PaymentWebPageModel::setResult(const std::optional<PaymentResult> &result)
{
    // Content of the previous order is cleared first, so an address, form or visited set never
    // carries over to the next one.
    m_result = result;
    m_visited.clear();
    m_initialUrl = QUrl();
    m_initialHeaders = {};
    m_initialHtml.clear();
    m_baseUrl = QUrl();
    m_error.clear();
    m_hasWebView = result && (result->h5Url() || result->form());
    // Loading is shown from the start when there is a page, before the view reports anything;
    // without one only the error remains.
    m_loading = m_hasWebView;
    if (!result || !m_hasWebView) {
        m_error = result && result->resultType() == PaymentResultType::wechatJsapi ? kJsapiMessage
                                                                                   : kNothingToOpenMessage;
    } else if (result->h5Url()) {
        // An h5 address wins over a form when the order has both.
        m_initialUrl = *result->h5Url();
        m_initialHeaders = headersOf(*result);
        // The first load already carries these headers, so its address counts as visited. It is
        // kept as an encoded string because requests are compared as strings.
        m_visited.insert(m_initialUrl.toString(QUrl::FullyEncoded));
    } else {
        m_initialHtml = paymentFormDocument(paymentFormText(*result->form()));
        m_baseUrl = QUrl(QString::fromUtf8(build::kCardOrigin) + u'/');
    }
    emit changed();
}

PaymentNavigationContext PaymentWebPageModel::context() const
{
    // Built anew for every decision, so it reflects the latest visited set and launch state.
    return {m_hosts, m_result && m_result->referer(), m_visited, m_launching};
}

bool PaymentWebPageModel::shouldAllowNavigation(const web::NavigationRequest &request)
{
    // Drops the headers but keeps the side effects of answerNavigation(), such as marking an
    // address visited or using up a tap. Ask only one of the two for a given request.
    return answerNavigation(request).allow;
}

web::NavigationAnswer PaymentWebPageModel::answerNavigation(const web::NavigationRequest &request)
{
    if (m_gone)
        return {};
    const PaymentNavigationDecision decision = decidePaymentNavigation(request.url, request.isMainFrame, context());
    switch (decision.action) {
    case PaymentNavigationAction::Allow:
        return {true};
    case PaymentNavigationAction::Refuse:
        return {};
    case PaymentNavigationAction::OpenOutside:
        // The gate is asked only for outside addresses, so ordinary navigations do not use up a
        // tap. The page itself never goes there, launched or not.
        if (m_outside.take(request.isMainFrame))
            launch(decision.external);
        return {};
    case PaymentNavigationAction::AllowWithHeaders:
        // Marked before the answer goes out, so the next decision on this address sees it as
        // visited. m_result must be set here; context() reports a Referer only when it is.
        m_visited.insert(request.url);
        return {true, headersOf(*m_result)};
    case PaymentNavigationAction::CloseAfterFrame:
        closeAfterFrame();
        return {};
    }
    return {};
}

void PaymentWebPageModel::onTap()
{
    m_outside.tapped();
}

void PaymentWebPageModel::launch(const QUrl &external)
{
    // Set before the timer, since further navigations may arrive before it fires and must already
    // see the launch as pending.
    m_launching = true;
    emit changed();
    // The platform is asked once the navigation has been refused; until it answers, every other
    // outside address is refused without a launch.
    QTimer::singleShot(0, this, [this, external] {
        // The page may have been popped while the timer waited, in which case nothing is opened.
        // The timer is bound to this object, so destroying the model drops the call.
        const bool opened = !m_gone && platform::openLink(external, kPaymentApps);
        m_launching = false;
        if (!m_gone) {
            m_loading = false;
            m_error = opened ? QString() : kAppMessage;
        }
        emit changed();
    });
}

void PaymentWebPageModel::onUrlChanged(const QString &url)
{
    // A change of the fragment alone raises no navigation request: the school's success address
    // is also seen here.
    if (m_gone)
        return;
    // Only the close decision matters here; the address has already changed, so other outcomes
    // have nothing left to allow or refuse.
    if (decidePaymentNavigation(url, true, context()).action == PaymentNavigationAction::CloseAfterFrame)
        closeAfterFrame();
}

void PaymentWebPageModel::closeAfterFrame()
{
    // Once: the decision is returned to the engine first.
    if (m_closing)
        return;
    // Never reset, so a model asks to close at most once even when a navigation and an address
    // change both report the success address.
    m_closing = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_gone)
            emit closeRequested();
    });
}

// The loading line follows start and finish alone, so the percentage is not needed.
void PaymentWebPageModel::onProgress(int) { }

void PaymentWebPageModel::onLoadStarted()
{
    // The gate must hear of each load, so it comes before the early return, which is taken on the
    // first load because m_loading is already true.
    m_outside.pageLoadStarted();
    if (m_gone || m_loading)
        return;
    m_loading = true;
    emit changed();
}

void PaymentWebPageModel::onLoadFinished()
{
    if (m_gone || !m_loading)
        return;
    m_loading = false;
    emit changed();
}

void PaymentWebPageModel::onMainFrameError()
{
    fail(kLoadMessage);
}

void PaymentWebPageModel::onViewUnavailable()
{
    fail(kFirstLoadMessage);
}

void PaymentWebPageModel::fail(const QString &message)
{
    // Emits even when loading had already ended, because the message may still be new.
    if (m_gone)
        return;
    m_loading = false;
    m_error = message;
    emit changed();
}

void PaymentWebPageModel::popped()
{
    // One-way: nothing sets it back. Timers already queued check it when they run.
    m_gone = true;
}

} // namespace qihe::campus
