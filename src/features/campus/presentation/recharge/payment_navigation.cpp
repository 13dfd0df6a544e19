/*
 * Rules on each navigation of the cashier page and writes the page that posts the order's form. A
 * navigation is parsed strictly, then sorted by scheme, then by host; payment app addresses pass
 * through paymentExternalUri(), which also unwraps Android intents. The functions keep no state,
 * so visited addresses and the launching flag come in with the context. For the form, a small
 * markup scanner, formSubmitsItself(), tells paymentFormDocument() whether a submitting script has
 * to be added.
 */
#include "features/campus/presentation/recharge/payment_navigation.h"

#include "core/text/characters.h"
#include "core/text/white_space.h"

#include <QHash>
#include <QStringList>
#include <QStringView>

#include <algorithm>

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

// `code` calls submit: a point, "submit", optional white space and "(".
bool callsSubmit(QStringView code)
{
    const QString word = QStringLiteral(".submit");
    // Resumes one character after a miss, so ".submitForm(" is passed over without hiding a real
    // call further on.
    for (qsizetype at = code.indexOf(word); at >= 0; at = code.indexOf(word, at + 1)) {
        qsizetype next = at + word.size();
        while (next < code.size() && text::isWhiteSpace(code.at(next).unicode()))
            ++next;
        if (next < code.size() && code.at(next) == u'(')
            return true;
    }
    return false;
}

using text::isAsciiLetter;

// The white space that separates parts of an HTML tag; other Unicode spaces, such as the no-break
// space, stay part of a name or value.
bool isTagSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The form's markup submits it by itself: a call of submit in the code it runs, that is in a script
// element or in an event handler attribute ("on..."). Text, attribute values and comments are
// data, never code: a field whose escaped value holds ".submit(" does not count.
bool formSubmitsItself(const QString &text)
{
    // `at` is where the search for the next "<" resumes. Each round moves it past a comment, a
    // stray "<", a tag, or a script's content, so the scan ends even on broken markup.
    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size) {
        const qsizetype open = text.indexOf(u'<', at);
        if (open < 0 || open + 1 >= size)
            return false;
        // Comments go first, because tags inside one would otherwise be read as live markup. One
        // that is never closed takes in the rest of the text.
        if (text.mid(open, 4) == u"<!--") {
            const qsizetype end = text.indexOf(QStringLiteral("-->"), open + 4);
            if (end < 0)
                return false;
            at = end + 3;
            continue;
        }
        // Only a letter after "<" opens an element; end tags, a doctype and a lone "<" are stepped
        // over by one character.
        if (!isAsciiLetter(text.at(open + 1))) {
            at = open + 1;
            continue;
        }
        qsizetype pos = open + 1;
        while (pos < size && !isTagSpace(text.at(pos)) && text.at(pos) != u'>' && text.at(pos) != u'/')
            ++pos;
        // The whole tag name is compared in any case, so "SCRIPT" counts and "scripts" does not.
        const bool script = text.sliced(open + 1, pos - open - 1).compare(u"script", Qt::CaseInsensitive) == 0;
        // The attributes, up to the end of the tag.
        while (pos < size && text.at(pos) != u'>') {
            if (isTagSpace(text.at(pos)) || text.at(pos) == u'/') {
                ++pos;
                continue;
            }
            const qsizetype nameStart = pos;
            while (pos < size && !isTagSpace(text.at(pos)) && text.at(pos) != u'>' && text.at(pos) != u'='
                && text.at(pos) != u'/')
                ++pos;
            const QStringView name = QStringView(text).sliced(nameStart, pos - nameStart);
            while (pos < size && isTagSpace(text.at(pos)))
                ++pos;
            // An attribute without a value: `pos` already stands on the next name, a "/" or the
            // end of the tag, so nothing is skipped here.
            if (pos >= size || text.at(pos) != u'=')
                continue;
            ++pos;
            while (pos < size && isTagSpace(text.at(pos)))
                ++pos;
            qsizetype valueStart = pos;
            qsizetype valueEnd = pos;
            // A quoted value is taken up to its matching quote, so a ">" inside it does not end
            // the tag.
            if (pos < size && (text.at(pos) == u'"' || text.at(pos) == u'\'')) {
                const QChar quote = text.at(pos);
                valueStart = pos + 1;
                valueEnd = text.indexOf(quote, valueStart);
                // Without a closing quote the value runs to the end of the text, and the min below
                // keeps `pos` from passing `size`.
                if (valueEnd < 0)
                    valueEnd = size;
                pos = std::min(valueEnd + 1, size);
            } else {
                while (pos < size && !isTagSpace(text.at(pos)) && text.at(pos) != u'>')
                    ++pos;
                valueEnd = pos;
            }
            // A field's `value` attribute fails the name test, whatever it contains;
            // `onload="document.forms[0].submit()"` passes both.
            if (name.startsWith(u"on", Qt::CaseInsensitive)
                && callsSubmit(QStringView(text).sliced(valueStart, valueEnd - valueStart)))
                return true;
        }
        // `pos` is on the ">" or at `size` when the tag is unfinished, so `at` can be size + 1;
        // the checks on `at` below and in the outer loop cover that.
        at = pos + 1;
        if (script && at < size) {
            // Script content ends only at "</script", in any case, so a "<" or a quote in the code
            // is not taken for markup. An unclosed script reaches to the end.
            qsizetype close = text.indexOf(QStringLiteral("</script"), at, Qt::CaseInsensitive);
            if (close < 0)
                close = size;
            if (callsSubmit(QStringView(text).sliced(at, close - at)))
                return true;
            // Resumes on the end tag itself, which the letter test above then steps over.
            at = close;
        }
    }
    return false;
}

bool onHost(const QString &host, const QString &base)
{
    // Accepts the base host and its subdomains, with the point guarding the boundary; an unset
    // base accepts none, so no address then gets the extra headers.
    return !base.isEmpty() && (host == base || host.endsWith(u'.' + base));
}

} // namespace

PaymentHosts PaymentHosts::fromBuild()
{
    return {QUrl(QString::fromUtf8(build::kCardOrigin)).host().toLower(),
        QString::fromUtf8(build::kPaymentCashierHost).toLower()};
}

// Order matters: the success address is tested before the cashier rule, so it closes the page even
// if the card host also lies under the cashier host. `visited` is only read here; the caller adds
// an address once it has gone out with the headers.
PaymentNavigationDecision decidePaymentNavigation(
    const QString &text, bool isMainFrame, const PaymentNavigationContext &context)
{
    const QUrl url(text, QUrl::StrictMode);
    // The empty decision means Refuse, the default of the action field, so each early return of {}
    // turns the navigation down.
    if (text.isEmpty() || !url.isValid())
        return {};
    if (url.scheme() != u"https" || !url.userInfo().isEmpty()) {
        // Stands before the frame and launching tests, so a blank frame loads even while a payment
        // app is being opened.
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
        // "#/pages_plugins/recharge/webSuccess?id=1" matches, since only the part before the first
        // "?" is compared; a longer path does not.
        if (fragment.section(u'?', 0, 0) == kSuccessPath)
            return {PaymentNavigationAction::CloseAfterFrame};
    }
    // The provider's cashier wants the order's Referer on the page's own first visit; a frame of
    // it stays a frame and goes as it is.
    if (isMainFrame && onHost(host, context.hosts.cashierHost) && context.hasReferer
        && !context.visited.contains(text))
        return {PaymentNavigationAction::AllowWithHeaders};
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
        if (equals <= 0)
            continue;
        pairs.insert(part.left(equals), part.mid(equals + 1));
    }
    const QString target = pairs.value(QStringLiteral("scheme"));
    // Unlike the address's own scheme, this name is not lowered, so "Alipays" is turned down. A
    // missing one gives an empty string, which is not in the list either.
    if (!kPaymentSchemes.contains(target))
        return std::nullopt;
    const QString text = uri.toString(QUrl::FullyEncoded);
    const qsizetype end = text.indexOf(QStringLiteral("#Intent;"));
    // 7 is the length of "intent:". Without an "#Intent;" marker the text keeps its whole
    // fragment.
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
        // One pass over the source keeps references from being escaped twice: "a&b" becomes
        // "a&amp;b" and its new "&" is not revisited.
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
    // Inputs follow the order of fields(); with no fields the form is still complete and posts an
    // empty body.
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
    // A wrong answer costs either way: a missed call would have the form submitted twice, and a
    // false one would leave it unsent.
    if (!formSubmitsItself(formText)) {
        // The script sits after the form and waits for load; the test on `form` keeps it quiet
        // when the text holds none.
        document += QStringLiteral("<script>window.addEventListener('load', function () { "
                                   "var form = document.forms[0]; if (form) form.submit(); });</script>");
    }
    return document + QStringLiteral("</body></html>");
}

} // namespace qihe::campus
