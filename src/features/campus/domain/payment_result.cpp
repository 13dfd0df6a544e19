/*
 * Turns the payment part of a reply into a PaymentResult in two phases: fromJson() first reads the
 * members one by one into a Fields, then checks them against the type and each other. The
 * one-argument form only supplies the card origin from the build settings. The constructor runs
 * last in this path, so a broken rule leaves no object behind; calling it directly skips the
 * checks.
 */
#include "features/campus/domain/payment_result.h"

#include "core/text/url_text.h"
#include "features/campus/domain/https_address.h"
#include "features/campus/domain/json_readers.h"
#include "features/campus/domain/reply_type_error.h"

#include <qihe/build_settings.h>

#include <algorithm>

namespace qihe::campus {

namespace {

constexpr QLatin1String kTransferFragmentPath("/pages_plugins/recharge/superTransfer");
constexpr qsizetype kCheckoutKeyLength = 43;
// Every one must be present with a non-empty value in a WeChat in-app payment.
constexpr const char *kWechatParameters[]
    = {"appId", "timeStamp", "nonceStr", "package", "signType", "paySign"};

void require(bool condition)
{
    if (!condition)
        throw invalidResponseFailure();
}

bool isCheckoutKey(const QString &key)
{
    const auto allowed = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == u'-';
    };
    return key.size() == kCheckoutKeyLength && std::all_of(key.begin(), key.end(), allowed);
}

// The school's "super transfer" cashier page: exactly the root of the campus-card origin, no
// query, and the recharge route in the fragment (its own parameters after a "?" are free).
bool isOfficialTransferPage(const QUrl &url, const QUrl &cardOrigin)
{
    // An empty origin is refused first, since it would otherwise equal the empty origin of another
    // address.
    const QString origin = text::standardOrigin(cardOrigin);
    if (origin.isEmpty() || text::standardOrigin(url) != origin)
        return false;
    if (url.path(QUrl::FullyEncoded) != QLatin1String("/") || url.hasQuery() || !url.hasFragment())
        return false;
    const QString fragment = url.fragment(QUrl::FullyEncoded);
    // Without a "?" indexOf() gives -1, and left() with a negative length returns the whole
    // fragment, so the bare route matches as well.
    return QStringView(fragment).left(fragment.indexOf(u'?')) == kTransferFragmentPath;
}

std::optional<TextMap> wechatParametersValue(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    return TextMap::fromTextObject(objectValue(value));
}

} // namespace

PaymentResult::PaymentResult(Fields fields)
    : m_fields(std::move(fields))
{ }

PaymentResult PaymentResult::fromJson(const Json &object)
{
    static const QUrl cardOrigin(QString::fromUtf8(build::kCardOrigin));
    return fromJson(object, cardOrigin);
}

PaymentResult PaymentResult::fromJson(const Json &object, const QUrl &cardOrigin)
{
    Fields f;
    f.type = textValue(member(object, "type"), true);
    f.payCode = textValue(member(object, "payCode"), true);
    f.orderNo = plainOptionalText(member(object, "orderNo"));
    f.payTime = plainOptionalText(member(object, "payTime"));
    if (const Json &form = member(object, "form"); !form.is_null())
        f.form = PaymentHtmlForm::fromJson(objectValue(form));
    f.h5Url = httpsAddressValue(member(object, "h5Url"));
    f.referer = httpsAddressValue(member(object, "referer"));
    f.officialTransferUrl = httpsAddressValue(member(object, "officialTransferUrl"));
    f.webCheckoutKey = plainOptionalText(member(object, "webCheckoutKey"));
    f.wechatJsapi = wechatParametersValue(member(object, "wechatJsapi"));

    // An unknown wire text does not throw here: it becomes unsupported and passes if the
    // type-bound members below are all absent.
    const PaymentResultType type = paymentResultTypeOf(f.type);
    // A transfer address comes on top of h5Url and does not replace it: it needs type h5, which
    // must carry h5Url too. The checkout key depends on the form in the same way.
    if (f.officialTransferUrl) {
        require(type == PaymentResultType::h5 && f.payCode == QLatin1String("02"));
        require(isOfficialTransferPage(*f.officialTransferUrl, cardOrigin));
    }
    if (f.webCheckoutKey) {
        require(type == PaymentResultType::htmlPost && f.payCode == QLatin1String("01"));
        require(isCheckoutKey(*f.webCheckoutKey));
    }
    // Each comparison works both ways: the member must be there for its own type and absent for
    // the others. For "h5_url" without h5Url it reads true == false and throws.
    require((type == PaymentResultType::h5) == f.h5Url.has_value());
    require((type == PaymentResultType::htmlPost) == f.form.has_value());
    require((type == PaymentResultType::wechatJsapi) == f.wechatJsapi.has_value());
    require(!f.referer || type == PaymentResultType::h5);
    require((!f.orderNo && !f.payTime) || type == PaymentResultType::balancePayment);
    if (type == PaymentResultType::wechatJsapi) {
        // The check above has made sure that wechatJsapi holds a value, so it can be dereferenced
        // here.
        for (const char *name : kWechatParameters) {
            const auto value = f.wechatJsapi->value(QString::fromLatin1(name));
            require(value && !value->isEmpty());
        }
    }
    return PaymentResult(std::move(f));
}

TextMap PaymentResult::h5Headers() const
{
    if (!m_fields.referer)
        return {};
    return TextMap({{QStringLiteral("Referer"), m_fields.referer->toString(QUrl::FullyEncoded)}});
}

QString PaymentResult::toString() const
{
    return QLatin1String("PaymentResult(type: ") + m_fields.type + QLatin1String(", payload: [redacted])");
}

} // namespace qihe::campus
