#pragma once

#include "core/text/json.h"
#include "features/campus/domain/payment_html_form.h"
#include "features/campus/domain/payment_result_type.h"
#include "features/campus/domain/text_map.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace qihe::campus {

/// How to pay a created top-up order, validated member by member before any of it reaches a
/// screen. Its text form shows the type and nothing else.
class PaymentResult
{
public:
    struct Fields
    {
        /// The wire text of the type, as sent.
        QString type;
        /// The school's pay code of the method used.
        QString payCode;
        std::optional<QString> orderNo;
        std::optional<QString> payTime;
        std::optional<PaymentHtmlForm> form;
        std::optional<QUrl> h5Url;
        std::optional<QUrl> referer;
        std::optional<QUrl> officialTransferUrl;
        std::optional<QString> webCheckoutKey;
        std::optional<TextMap> wechatJsapi;
    };

    explicit PaymentResult(Fields fields);

    /// Reads every member first, in this order: "type", "payCode" (required texts), "orderNo",
    /// "payTime" (texts by plain type check), "form" (PaymentHtmlForm), "h5Url", "referer",
    /// "officialTransferUrl" (https addresses), "webCheckoutKey" (text by plain type check),
    /// "wechatJsapi" (an object of texts by plain type check). Then checks which members the type
    /// allows (see the .cpp), including that an official transfer address lies on the campus-card
    /// web origin of the build settings.
    ///
    /// A breach throws invalidResponseFailure(); a failed plain type check ReplyTypeError.
    static PaymentResult fromJson(const Json &object);
    /// The same against an explicit campus-card web origin ("https://card.example.edu").
    static PaymentResult fromJson(const Json &object, const QUrl &cardOrigin);

    const QString &type() const { return m_fields.type; }
    const QString &payCode() const { return m_fields.payCode; }
    const std::optional<QString> &orderNo() const { return m_fields.orderNo; }
    const std::optional<QString> &payTime() const { return m_fields.payTime; }
    const std::optional<PaymentHtmlForm> &form() const { return m_fields.form; }
    const std::optional<QUrl> &h5Url() const { return m_fields.h5Url; }
    const std::optional<QUrl> &referer() const { return m_fields.referer; }
    const std::optional<QUrl> &officialTransferUrl() const { return m_fields.officialTransferUrl; }
    const std::optional<QString> &webCheckoutKey() const { return m_fields.webCheckoutKey; }
    /// The WeChat payment parameters, in the order sent.
    const std::optional<TextMap> &wechatJsapi() const { return m_fields.wechatJsapi; }

    /// The type named by type(); unsupported for an unknown wire text.
    PaymentResultType resultType() const { return paymentResultTypeOf(m_fields.type); }

    /// The extra headers of the cashier pages: {"Referer": the referer address} when there is
    /// one, else empty.
    TextMap h5Headers() const;

    /// "PaymentResult(type: <type>, payload: [redacted])".
    QString toString() const;

private:
    Fields m_fields;
};

} // namespace qihe::campus
