#pragma once

#include "features/auth/presentation/web_page_rules.h"
#include "features/campus/domain/payment_result.h"
#include "features/campus/presentation/recharge/payment_navigation.h"
#include "shared/web/web_view_client.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qihe::campus {

/// The payment page's fixed texts.
struct PaymentPageTexts
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString backToCheck MEMBER backToCheck CONSTANT)
    Q_PROPERTY(QString loading MEMBER loading CONSTANT)
    Q_PROPERTY(QString failedTitle MEMBER failedTitle CONSTANT)
    Q_PROPERTY(QString footerNote MEMBER footerNote CONSTANT)

public:
    QString title = QStringLiteral("学校收银台");
    QString backToCheck = QStringLiteral("返回核对");
    QString loading = QStringLiteral("正在加载");
    QString failedTitle = QStringLiteral("无法继续支付");
    QString footerNote = QStringLiteral("付款完成后返回核对，到账以余额和交易记录为准");
};

/// The school's cashier page in the embedded web view: what it loads for the open order (the h5
/// address with the order's Referer, or the page that posts the school's form), what it does
/// with every navigation (decidePaymentNavigation: the page's first visit of each address of the
/// provider's cashier carries the order's Referer on its own request; a payment app opens at
/// most once per tap, OutsideAppGate), the loading line and the error panel's message. It never learns whether the payment went through: the recharge sheet checks the
/// balance and the transactions once the page has closed.
///
/// QML makes one per visit with the recharge sheet's model as `flow` (or, in tests, sets a result
/// with setResult()), hands it to the web view as its client and closes the page when it asks.
class PaymentWebPageModel : public QObject, public web::WebViewClient
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(PaymentWebPageModel)
    Q_INTERFACES(qihe::web::WebViewClient)
    /// The recharge sheet's RechargeFlowModel; its open order is the one paid.
    Q_PROPERTY(QObject *flow READ flow WRITE setFlow NOTIFY changed)
    /// A web view is shown (the order offers a page to load).
    Q_PROPERTY(bool hasWebView READ hasWebView NOTIFY changed)
    Q_PROPERTY(QUrl initialUrl READ initialUrl NOTIFY changed)
    Q_PROPERTY(QVariantMap initialHeaders READ initialHeaders NOTIFY changed)
    Q_PROPERTY(QString initialHtml READ initialHtml NOTIFY changed)
    Q_PROPERTY(QUrl baseUrl READ baseUrl NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    /// The error panel's message; empty: no panel.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool launching READ launching NOTIFY changed)
    /// The school's card web host, under the title.
    Q_PROPERTY(QString cardHost READ cardHost CONSTANT)
    /// The page's fixed texts.
    Q_PROPERTY(qihe::campus::PaymentPageTexts texts READ texts CONSTANT)

public:
    explicit PaymentWebPageModel(QObject *parent = nullptr);
    ~PaymentWebPageModel() override;

    QObject *flow() const { return m_flow; }
    void setFlow(QObject *flow);
    /// The order's payment result; the page's content follows it.
    void setResult(const std::optional<PaymentResult> &result);
    /// The hosts the decisions use (the build's by default).
    void setHosts(const PaymentHosts &hosts) { m_hosts = hosts; }

    bool hasWebView() const { return m_hasWebView; }
    QUrl initialUrl() const { return m_initialUrl; }
    QVariantMap initialHeaders() const { return m_initialHeaders; }
    QString initialHtml() const { return m_initialHtml; }
    QUrl baseUrl() const { return m_baseUrl; }
    bool loading() const { return m_loading; }
    QString errorMessage() const { return m_error; }
    bool launching() const { return m_launching; }
    QString cardHost() const { return m_hosts.cardHost; }
    static PaymentPageTexts texts() { return {}; }
    const QSet<QString> &visited() const { return m_visited; }

    bool shouldAllowNavigation(const web::NavigationRequest &request) override;
    web::NavigationAnswer answerNavigation(const web::NavigationRequest &request) override;
    void onTap() override;
    void onUrlChanged(const QString &url) override;
    void onProgress(int progress) override;
    void onMainFrameError() override;
    void onLoadStarted() override;
    void onLoadFinished() override;
    void onViewUnavailable() override;

    /// The page is gone: nothing more is reported or opened.
    Q_INVOKABLE void popped();

signals:
    void changed();
    /// The school's success address was reached: close the page after the current frame.
    void closeRequested();

private:
    void launch(const QUrl &external);
    void closeAfterFrame();
    void fail(const QString &message);
    PaymentNavigationContext context() const;

    QPointer<QObject> m_flow;
    std::optional<PaymentResult> m_result;
    PaymentHosts m_hosts = PaymentHosts::fromBuild();
    bool m_hasWebView = false;
    QUrl m_initialUrl;
    QVariantMap m_initialHeaders;
    QString m_initialHtml;
    QUrl m_baseUrl;
    bool m_loading = true;
    QString m_error;
    QSet<QString> m_visited;
    bool m_launching = false;
    auth::OutsideAppGate m_outside;
    bool m_closing = false;
    bool m_gone = false;
};

} // namespace qihe::campus
