// What the redaction leaves of texts that reach error reports and feedback: secrets and personal
// data are masked, ordinary text stays, and a text it cannot check never goes out as it is.

#include "features/ops/data/redaction.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace qihe::ops;

namespace {

// Checks the Redactor against fixed examples, random short texts, million-character texts and
// texts at the edge of what it accepts, comparing the whole output each time. Rows come from the
// _data methods, which Qt Test runs before the test of the same name and then feeds to it one by
// one. The random test has no stored answers: it asks PatternRedactor, which states the rules as
// ordered regular expressions, so a change to a rule they share has to be made on both sides. The
// prefixes below go to both, which keeps their token rules comparable.
const QStringList kRedactedPrefixes = {QStringLiteral("qh2_"), QStringLiteral("qh2r_"), QStringLiteral("qh9s_")};

// The same rules written as regular expressions, run one after the other: a second, independent
// statement of what the scanners must find, for short texts.
class PatternRedactor
{
public:
    // Builds the passes in the order redact() runs them. A pass sees the text with the earlier
    // masks already in it, so moving one can change the result even if its pattern stays the same.
    PatternRedactor()
    {
        // The members of a character class without its brackets, so that they can stand both in a
        // positive class and, with further characters, in the negated ones for credentials and
        // links. They are listed by code point because plain \s would miss characters such as the
        // full-width space U+3000.
        const QString space = QStringLiteral("\\x{9}-\\x{d}\\x{20}\\x{85}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}"
                                             "\\x{2028}\\x{2029}\\x{202f}\\x{205f}"
                                             "\\x{3000}\\x{feff}");
        const QString s = u'[' + space + u']';
        // What may follow a backslash inside a quoted string. A backslash right before a line end
        // therefore breaks the string off, and the value is then read as an unquoted one that
        // stops at the newline.
        const QString notLineEnd = QStringLiteral("[^\\n\\r\\x{2028}\\x{2029}]");
        // The same line ends without brackets, for the classes of the escaped form \"...\". In
        // that form two backslashes and what follows them count as one unit: in \"a,b\\\"c\" the
        // \\\" after b is content, and the string closes at the \" after c.
        const QString lineEnds = QStringLiteral("\\n\\r\\x{2028}\\x{2029}");
        // A string in quotes, or one written inside another JSON string (\"...\"). Built by
        // concatenation: QString::arg() would take "%26" and "%20" for its own.
        const QString quoted = QStringLiteral("\"(?:[^\"\\\\]|\\\\") + notLineEnd + QStringLiteral(")*\"")
            + QStringLiteral("|'(?:[^'\\\\]|\\\\") + notLineEnd + QStringLiteral(")*'")
            + QStringLiteral("|\\\\\"(?:\\\\\\\\(?:\\\\") + notLineEnd + QStringLiteral("|[^\\\\") + lineEnds
            + QStringLiteral("])|\\\\[^\"\\\\") + lineEnds + QStringLiteral("]|[^\\\\") + lineEnds
            + QStringLiteral("])*\\\\\"");
        // Everything after the key: its closing quote, the separator and the value. A quoted
        // string is tried first, so commas inside it are covered; if the quote never closes, the
        // plain form takes over and stops before a newline, comma, } or &. After a percent-encoded
        // separator the value stops before %26 as well, so in passwd%3Dhunter2%26remember%3D1 the
        // second field survives.
        const QString value = QStringLiteral("(?:\\\\?[\"'])?") + s + QStringLiteral("*(?:[:=：＝]") + s
            + QStringLiteral("*(?:") + quoted + QStringLiteral("|[^\\n,}&]*)|%3[aAdD]") + s + QStringLiteral("*(?:")
            + quoted + QStringLiteral("|(?:(?!%26)[^\\n,}&])*))");
        // Keys that count only as they stand, without the run of word characters the other keys
        // may carry. In 支付密码：135790 the match begins at 密码 and 支付 stays.
        const QString whole = anyCase(QStringLiteral("username")) + u'|'
            + anyCase(QStringLiteral("authorization")) + QStringLiteral("|学号|手机号|密码|口令");
        // A cookie header first: a key ending in cookie(s), a colon with no quote before it, the
        // rest of the line.
        const QString header = QStringLiteral("(?:\\\\?[\"'])?[\\w.-]*") + anyCase(QStringLiteral("cookie")) + QStringLiteral("[sS]?")
            + s + QStringLiteral("*:") + s + QStringLiteral("*(?:") + quoted + QStringLiteral("|[^\\n]*)");
        // Words in this list may sit anywhere in a key, as in passwordConfirm. The pass must come
        // before the next one: in ticket=ST-1 password="hunter2,tail" the ticket value is unquoted
        // and would run to the comma, leaving ,tail" in the open. With the password masked first,
        // no comma is left and the ticket value takes the rest. The header form is tried first
        // because a cookie line may hold commas, where an ordinary value ends.
        add(QStringLiteral("(?:") + header + QStringLiteral(")|(?:\\\\?[\"'])?(?:[\\w.-]*(?:")
                + anyCase({"password", "passwd", "token", "cookie", "secret", "device_id", "deviceid", "student_id",
                    "studentid"})
                + QStringLiteral(")[\\w.-]*|(?:") + whole + QStringLiteral("))") + value,
            Redactor::hiddenMask());
        // Short words such as key, pwd and ticket must end the key, apart from a plural s. Matched
        // anywhere, key would also mask keyboard=3.
        add(QStringLiteral("(?:\\\\?[\"'])?[\\w.-]*(?:")
                + anyCase({"password", "passwd", "pwd", "token", "cookie", "secret", "ticket", "sessionid", "sessid",
                    "key", "device_id", "deviceid", "student_id", "studentid"})
                + QStringLiteral(")[sS]?") + value,
            Redactor::hiddenMask());
        QStringList prefixes;
        // The prefixes match in either case, so QH2_ABCDEF is masked like qh2_ABCDEF.
        for (const QString &prefix : kRedactedPrefixes)
            prefixes.append(anyCase(prefix));
        const QString bearer = anyCase(QStringLiteral("bearer"));
        // The spaces after "Bearer" may be percent-encoded, and are taken whole.
        const QString spaces = QStringLiteral("(?:") + s + QStringLiteral("|%20)");
        // A bearer credential ends at a space, comma or semicolon. A percent sign may belong to
        // it, which matters for %20 in the next pattern.
        const QString credential = QStringLiteral("[^") + space + QStringLiteral(",;]");
        // The possessive ++ keeps the spaces from being given back. Without it, bearer%20%20,
        // would match by taking one %20 as the space and the other as the credential, although
        // nothing follows. The repeated group carries the match across a credential that itself
        // ends in Bearer and a space. A token prefix needs at least one token character after it,
        // so a bare qh2_ stays.
        add(bearer + spaces + QStringLiteral("++(?:") + credential + QStringLiteral("*") + bearer + s + spaces
                + QStringLiteral("*+)*") + credential + QStringLiteral("+|(?:") + prefixes.join(u'|')
                + QStringLiteral(")[A-Za-z0-9._~+/=-]+"),
            Redactor::hiddenMask());
        // The lookbehind rejects an eyJ in the middle of a longer base64 run, and the minimum of
        // 13 further characters, 16 in all, leaves short fragments such as eyJhbG alone. Dots are
        // part of the run, so a token with an empty part between two dots is still taken whole.
        add(QStringLiteral("(?<![A-Za-z0-9+/_-])eyJ[A-Za-z0-9+/_=.-]{13,}"), Redactor::hiddenMask());
        // Has to precede the digit pass, which would otherwise mask just the last group of
        // 123e4567-E89B-12d3-a456-426614174000 and leave the rest readable.
        add(QStringLiteral(
                "\\b[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\b"),
            Redactor::hiddenMask());
        // A link is masked when something follows its ? or #; without either it stays. The key
        // passes may already have put a mask inside it: x?token=abc&y=1 arrives as x?[已隐藏]&y=1,
        // and since the mask holds no space the link still goes as one piece.
        add(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://[^%1?#]+[?#][^%1]+").arg(space), Redactor::linkMask());
        // Takes the folder name up to the next slash or space, so the rest of the path stays
        // useful in a stack trace.
        add(QStringLiteral("/(?:Users|home)/[^/%1]+").arg(space), Redactor::homeMask());
        // The last label must be two or more letters, so the match backs off from a full stop that
        // ends the sentence: in mail.example.edu.cn. it stops after cn.
        add(QStringLiteral("[\\w.+-]+@[\\w.-]+\\.[A-Za-z]{2,}"), Redactor::emailMask());
        // Eleven digits from 13 to 19 onwards, whole or grouped 3-4-4. The groups are too short
        // for the digit pass, so 138 0013 8000 is caught here or not at all. The lookarounds keep
        // it from matching inside a longer number.
        add(QStringLiteral("(?<![0-9])1[3-9][0-9][ -]?[0-9]{4}[ -]?[0-9]{4}(?![0-9])"),
            Redactor::hiddenMask());
        // The form with X is tried first: for 11010519491231002X the plain digit run would take
        // the 17 digits and leave the X behind. A run of five digits or fewer stays.
        add(QStringLiteral("[0-9]{17}[Xx]|[0-9]{6,}"), Redactor::hiddenMask());
    }

    // Works on its own copy of the text. The passes run one after the other over the whole of it,
    // so the order of m_passes is part of the rules.
    QString redact(QString text) const
    {
        for (const auto &[pattern, mask] : m_passes)
            text.replace(pattern, mask);
        return text;
    }

private:
    // Joins the alternatives without a group around them, so the caller has to supply one;
    // otherwise the | would split the whole pattern.
    static QString anyCase(std::initializer_list<const char *> words)
    {
        QStringList out;
        for (const char *word : words)
            out.append(anyCase(QString::fromLatin1(word)));
        return out.join(u'|');
    }

    // ASCII letters in either case, everything else as itself.
    static QString anyCase(const QString &word)
    {
        QString out;
        for (QChar c : word) {
            // Turns k into [kK]. A case-insensitive option would go further and fold some
            // non-ASCII letters too, such as the Kelvin sign into k.
            if (c.unicode() < 128 && c.isLetter())
                out += u'[' + c.toLower() + c.toUpper() + u']';
            else
                out += QRegularExpression::escape(QString(c));
        }
        return out;
    }

    void add(const QString &pattern, const QString &mask)
    {
        QRegularExpression expression(pattern);
        // An invalid pattern fails the test here and is not added. The macro returns from this
        // function, not from the constructor, so the other passes are still built.
        QVERIFY2(expression.isValid(), qPrintable(expression.errorString()));
        m_passes.append({expression, mask});
    }

    QList<std::pair<QRegularExpression, QString>> m_passes;
};

QString visible(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

class TestRedaction : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the complete output, so it pins what must stay as much as what must go, down
    // to the commas and braces next to a mask.
    void masks_data()
    {
        // The columns have to exist before the first row, and their names and types must match the
        // QFETCH lines in masks(). String literals in the rows are stored as QString.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // Named secrets, as log lines, form fields, headers and JSON.
        QTest::addRow("password before a comma") << "login failed: password: hunter2, retry later"
                                                 << "login failed: [已隐藏], retry later";
        QTest::addRow("authorization header") << "Authorization: Bearer qh2_abc.def\nHost: api.example.edu"
                                              << "[已隐藏]\nHost: api.example.edu";
        QTest::addRow("form fields") << "user=bob&password=s3cr3t&remember=1"
                                     << "user=bob&[已隐藏]&remember=1";
        // The comma and the escaped quote belong to the quoted password, so the mask must reach
        // the real closing quote. The quotes around the key go with it, while the comma between
        // the two fields stays.
        QTest::addRow("JSON credentials") << "{\"username\":\"20231234\",\"password\":\"p@ss,w\\\"rd\"}"
                                          << "{[已隐藏],[已隐藏]}";
        QTest::addRow("JSON payment password") << "{\"payPassword\": \"135790\", \"amount\": \"50\"}"
                                               << "{[已隐藏], \"amount\": \"50\"}";
        QTest::addRow("payment password in Chinese") << "支付密码：135790"
                                                     << "支付[已隐藏]";
        QTest::addRow("password in single quotes") << "password='a,b' then"
                                                   << "[已隐藏] then";
        // With no closing quote the value ends at the comma like an unquoted one, instead of
        // swallowing the rest of the text.
        QTest::addRow("quote left open") << "password: \"abc, next"
                                         << "[已隐藏], next";
        // The spaces allowed after a separator include line breaks, so the value is found one line
        // down and ends at the next newline.
        QTest::addRow("value on the next line") << "password:\n  hunter2\nok"
                                                << "[已隐藏]\nok";
        QTest::addRow("abbreviated password") << "userPwd=abc123"
                                              << "[已隐藏]";
        QTest::addRow("access token field") << "access_token = qh2_Zx9"
                                            << "[已隐藏]";
        QTest::addRow("client secret") << "CLIENT_SECRET=abc"
                                       << "[已隐藏]";
        QTest::addRow("device id") << "deviceId:ABCDEF"
                                   << "[已隐藏]";
        QTest::addRow("student number field") << "学号: 2023123456"
                                              << "[已隐藏]";
        QTest::addRow("student id field") << "student_id=S2023"
                                          << "[已隐藏]";
        QTest::addRow("phone number field") << "手机号：138 0013 8000"
                                            << "[已隐藏]";
        QTest::addRow("cookie header") << "Cookie: JSESSIONID=ABC123; route=r1\nnext"
                                       << "[已隐藏]\nnext";
        QTest::addRow("set-cookie header") << "Set-Cookie: SESSION=xyz; Path=/"
                                           << "[已隐藏]";
        QTest::addRow("session cookie alone") << "JSESSIONID=0A1B2C3D"
                                              << "[已隐藏]";
        // Without a scheme this is no link, so the ticket has to be caught by its key. The & ends
        // the service value and shields it from the mask.
        QTest::addRow("ticket outside a link") << "redirect /cas/login?service=x&ticket=ST-12-abcdef"
                                               << "redirect /cas/login?service=x&[已隐藏]";

        // Secrets in the shapes they take inside escaped JSON, forms and headers.
        QTest::addRow("JSON inside a JSON string") << "{\"body\":\"{\\\"password\\\":\\\"hunter2\\\"}\"}"
            << "{\"body\":\"{[已隐藏]}\"}";
        QTest::addRow("escaped JSON with a comma and a quote in the value") << "{\"body\":\"{\\\"password\\\":\\\"a,b\\\\\\\"c\\\",\\\"n\\\":1}\"}"
            << "{\"body\":\"{[已隐藏],\\\"n\\\":1}\"}";
        QTest::addRow("escaped JSON in an error") << "error: {\\\"accessToken\\\":\\\"abc.def\\\"} retry"
            << "error: {[已隐藏]} retry";
        QTest::addRow("escaped value left open") << "password: \\\"abc, next"
            << "[已隐藏], next";
        QTest::addRow("full-width equals sign") << "password＝hunter2, retry"
            << "[已隐藏], retry";
        QTest::addRow("keys that hold a secret word") << "password2=abc&passwordConfirm=abc&x=1"
            << "[已隐藏]&[已隐藏]&x=1";
        QTest::addRow("JSON keys that hold a secret word") << "{\"newPassword2\":\"a\",\"tokenExpiry\":\"b\",\"n\":1}"
            << "{[已隐藏],[已隐藏],\"n\":1}";
        QTest::addRow("passphrase in Chinese") << "口令: abc, 已过期"
            << "[已隐藏], 已过期";
        // The comma in the date would end an ordinary value and expose the session id behind it; a
        // cookie header is masked to the end of its line.
        QTest::addRow("set-cookie with attributes first") << "Set-Cookie: Expires=Wed, 21 Oct 2026 07:28:00 GMT; Path=/; JSESSIONID=0A1B\nnext"
            << "[已隐藏]\nnext";
        QTest::addRow("cookie header with a comma") << "Cookie: a=1, SESSION=xyz\nHost: x"
            << "[已隐藏]\nHost: x";
        // The digits of the %26 before passwd are word characters and so count as part of the key.
        // That is why a lone % is left in front of the mask.
        QTest::addRow("percent-encoded form") << "body=user%3Dbob%26passwd%3Dhunter2%26remember%3D1"
            << "body=user%3Dbob%[已隐藏]%26remember%3D1";
        QTest::addRow("percent-encoded colon") << "q=Authorization%3aBearer%20abc"
            << "q=[已隐藏]";
        QTest::addRow("percent-encoded bearer credential") << "auth=bearer%20abc.def rest"
            << "auth=[已隐藏] rest";

        // Values that are arrays or objects, and keys beyond the named list.
        QTest::addRow("array under a key") << "{\"token\":[\"a\",\"b\"],\"n\":1}"
                                           << "{[已隐藏],\"n\":1}";
        QTest::addRow("object under a key") << "{\"password\": {\"old\": \"a\", \"new\": \"b\"}} sent"
                                            << "{[已隐藏]} sent";
        // A bracket inside a quoted string must not count towards the nesting. If it did, the
        // array would seem to close early and 'y' and "z" would remain.
        QTest::addRow("nested arrays with a bracket in a string")
            << "secret=[[\"x]\", 'y'], [\"z\"]] ok" << "[已隐藏] ok";
        QTest::addRow("Python dictionary") << "{'cookies': ['a=1', 'b=2'], 'n': 1}"
                                           << "{[已隐藏], 'n': 1}";
        // An array that never closes hides everything after it, unlike an open quote, which falls
        // back to the comma.
        QTest::addRow("array left open") << "token: [\"a\", \"b\""
                                         << "[已隐藏]";
        // The array closes right after b, but the password value inside it is unquoted and runs on
        // to the comma after c. The mask has to cover the longer of the two.
        QTest::addRow("array ends before a later match does") << "token:[a, password:b] c,d"
                                                              << "[已隐藏],d";
        QTest::addRow("ticket before a quoted password") << "ticket=ST-1 password=\"hunter2,tail\""
                                                         << "[已隐藏]";
        QTest::addRow("plural key") << "{\"tokens\":\"a\",\"passwords\":\"b\"}"
                                    << "{[已隐藏],[已隐藏]}";
        QTest::addRow("response key") << "{\"response_key\":\"AAEC\",\"path\":\"/v2/x\"}"
                                      << "{[已隐藏],\"path\":\"/v2/x\"}";
        QTest::addRow("keys ending in key") << "apiKey=k1&private_key=k2&KEYS=k3&x=1"
                                            << "[已隐藏]&[已隐藏]&[已隐藏]&x=1";

        // Credentials by their form.
        QTest::addRow("bearer credential") << "sent bearer abc.def-ghi; retry"
                                           << "sent [已隐藏]; retry";
        QTest::addRow("two bearer credentials") << "Bearer x Bearer SECRET"
                                                << "[已隐藏] [已隐藏]";
        // The credential xBearer ends in the scheme word and a space follows, so SECRET could be
        // the credential of that second Bearer. It is therefore masked along with the first, up to
        // the semicolon.
        QTest::addRow("bearer credential ending in Bearer") << "Bearer xBearer SECRET; next"
                                                            << "[已隐藏]; next";
        QTest::addRow("bearer repeated") << "Bearer Bearer bearer SECRET"
                                         << "[已隐藏]";
        QTest::addRow("bearer right after a word") << "BearerBearer x"
                                                   << "Bearer[已隐藏]";
        // The word token has no separator after it and so is no key here; the value is found by
        // its prefix alone.
        QTest::addRow("access token") << "token qh2_Zx9-_.~+/=abc expired"
                                      << "token [已隐藏] expired";
        QTest::addRow("access token in upper case") << "QH2_ABCDEF"
                                                    << "[已隐藏]";
        // The prefix qh2_ does not match the start of qh2r_, so this kind depends on its own entry
        // in the list.
        QTest::addRow("password-reset id") << "resetId qh2r_" + QString(43, u'A') << "resetId [已隐藏]";
        QTest::addRow("third token kind") << "receipt qh9s_r3c31pt"
                                          << "receipt [已隐藏]";
        QTest::addRow("JWT") << "jwt eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ4In0.sig-_A rest"
                             << "jwt [已隐藏] rest";
        QTest::addRow("JWE with an empty key part")
            << "{\"jwe\":\"eyJhbGciOiJkaXIiLCJlbmMiOiJBMjU2R0NNIn0..aXY.Y3Q.dGFn\"}"
            << "{\"jwe\":\"[已隐藏]\"}";
        QTest::addRow("UUID") << "device 123e4567-E89B-12d3-a456-426614174000 failed"
                              << "device [已隐藏] failed";

        // Links, folders, addresses and numbers.
        QTest::addRow("link with a query") << "open https://portal.example.edu/news?id=42#top now"
                                           << "open [链接] now";
        QTest::addRow("link with a fragment")
            << "https://card.example.edu/#/pages_plugins/recharge/webSuccess"
            << "[链接]";
        QTest::addRow("token in a link") << "GET https://api.example.edu/v2/x?token=abc&y=1 failed"
                                         << "GET [链接] failed";
        QTest::addRow("ticket in a link") << "https://portal.example.edu/login?ticket=ST-1-x"
                                          << "[链接]";
        QTest::addRow("link in upper case") << "HTTPS://PORTAL.EXAMPLE.EDU/?code=Q"
                                            << "[链接]";
        QTest::addRow("payment app link") << "weixin://wap/pay?prepayid=wx1&sign=ABC"
                                          << "[链接]";
        QTest::addRow("macOS home folder") << "at /Users/zhangsan/Library/App/main.dart:12"
                                           << "at [用户目录]/Library/App/main.dart:12";
        QTest::addRow("Linux home folder") << "/home/li/.config/qihe/x.json"
                                           << "[用户目录]/.config/qihe/x.json";
        QTest::addRow("e-mail address") << "contact zhang.san+qihe@mail.example.edu.cn."
                                        << "contact [邮箱].";
        QTest::addRow("six digits") << "code 123456"
                                    << "code [已隐藏]";
        QTest::addRow("student number") << "student 2023123456 not found"
                                        << "student [已隐藏] not found";
        QTest::addRow("mobile number") << "手机 13800138000"
                                       << "手机 [已隐藏]";
        QTest::addRow("mobile number in groups") << "call 138 0013 8000 now"
                                                 << "call [已隐藏] now";
        QTest::addRow("mobile number with hyphens") << "+86-138-0013-8000"
                                                    << "+86-[已隐藏]";
        QTest::addRow("ID-card number") << "身份证 11010519491231002X ok"
                                        << "身份证 [已隐藏] ok";
        QTest::addRow("several in one line") << "u=a@b.cn p=13800138000 /home/x/y"
                                             << "u=[邮箱] p=[已隐藏] [用户目录]/y";

        // Text that stays as it is.
        QTest::addRow("five digits") << "room 12345"
                                     << "room 12345";
        // The second digit must be 3 to 9 for a mobile number, and no group reaches the six digits
        // that would be masked anyway.
        QTest::addRow("groups that are no mobile number") << "120 0013 8000"
                                                          << "120 0013 8000";
        QTest::addRow("link without query") << "see https://portal.example.edu/index.html"
                                            << "see https://portal.example.edu/index.html";
        QTest::addRow("key words without a value") << "token expired; passwords must match"
                                                   << "token expired; passwords must match";
        QTest::addRow("word that only ends like a key") << "keyboard=3, monkeys"
                                                        << "keyboard=3, monkeys";
        QTest::addRow("stack frame") << "#0      CampusApi.fetch (package:qihe/campus_api.dart:120:7)"
                                     << "#0      CampusApi.fetch (package:qihe/campus_api.dart:120:7)";
        QTest::addRow("date and time") << "2024-09-01 08:00"
                                       << "2024-09-01 08:00";
        QTest::addRow("version") << "v1.0.2 (9)"
                                 << "v1.0.2 (9)";
        QTest::addRow("Chinese message") << "网络连接失败，请稍后重试"
                                         << "网络连接失败，请稍后重试";
        QTest::addRow("token prefix alone") << "the qh2_ prefix"
                                            << "the qh2_ prefix";
        QTest::addRow("short base64") << "eyJhbG"
                                      << "eyJhbG";
        // The emoji is a valid surrogate pair and must come through unchanged, in contrast to the
        // lone surrogates in failsClosed_data().
        QTest::addRow("emoji") << "完成 😀"
                               << "完成 😀";
        QTest::addRow("empty") << ""
                               << "";
    }

    void masks()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Redactor(kRedactedPrefixes).redact(text), expected);
    }

    // The other tests pass a fixed list of prefixes, so this one ties the redactor to the build
    // settings: it fails if backendTokenPrefixes() lacks either kind.
    void theBackendsTokenPrefixesComeFromTheBuild()
    {
        const Redactor redactor(Redactor::backendTokenPrefixes());
        const QString access = QString::fromUtf8(qihe::build::kAccessTokenPrefix);
        const QString reset = QString::fromUtf8(qihe::build::kResetIdPrefix);
        QCOMPARE(redactor.redact(access + QStringLiteral("abcdef and ") + reset + QStringLiteral("ghijkl")),
            QStringLiteral("[已隐藏] and [已隐藏]"));
    }

    // The scanners against the patterns over many short texts made of the pieces that matter.
    void agreesWithThePatterns()
    {
        // Many pieces are halves that make a match only when joined: http, s and ://, or 138, "
        // 0013" and "-8000", or %2 and 0. No piece holds an opening square bracket, since the
        // patterns end an unquoted value at the first comma while the array rows above expect the
        // whole array to go.
        const QStringList pieces = {QStringLiteral("password"), QStringLiteral("Password"),
            QStringLiteral("passwd"), QStringLiteral("pwd"), QStringLiteral("TOKEN"),
            QStringLiteral("cookie"), QStringLiteral("secret"), QStringLiteral("ticket"),
            QStringLiteral("sessid"), QStringLiteral("device_id"), QStringLiteral("studentId"),
            QStringLiteral("username"), QStringLiteral("Authorization"), QStringLiteral("学号"),
            QStringLiteral("手机号"), QStringLiteral("密码"), QStringLiteral("x"), QStringLiteral("_"),
            QStringLiteral("."), QStringLiteral("-"), QStringLiteral("\""), QStringLiteral("'"),
            QStringLiteral(" "), QStringLiteral("\n"), QStringLiteral("\t"), QStringLiteral("\u3000"),
            QStringLiteral(":"), QStringLiteral("="), QStringLiteral("："), QStringLiteral(","),
            QStringLiteral("}"), QStringLiteral("&"), QStringLiteral("\\"), QStringLiteral("\\\n"),
            QStringLiteral(":\""), QStringLiteral("key"), QStringLiteral("Bearer"), QStringLiteral("bearer "),
            QStringLiteral("qh2_"), QStringLiteral("QH2R_"), QStringLiteral("qh9s_"), QStringLiteral("eyJ"),
            QStringLiteral("hbGciOiJIUzI1NiJ9"), QStringLiteral("+"), QStringLiteral("/"),
            QStringLiteral(";"), QStringLiteral("123e4567-e89b-12d3-a456-426614174000"), QStringLiteral("0"),
            QStringLiteral("12345"), QStringLiteral("1"), QStringLiteral("138"), QStringLiteral(" 0013"),
            QStringLiteral("-8000"), QStringLiteral("X"), QStringLiteral("http"), QStringLiteral("s"),
            QStringLiteral("://"), QStringLiteral("HTTPS://"), QStringLiteral("?"), QStringLiteral("#"),
            QStringLiteral("a=1"), QStringLiteral("/Users/"), QStringLiteral("/home/"),
            QStringLiteral("alice"), QStringLiteral("@"), QStringLiteral("mail"), QStringLiteral(".com"),
            QStringLiteral("cn"), QStringLiteral("中文"), QStringLiteral("😀"), QStringLiteral("\\\""),
            QStringLiteral("\\\\"), QStringLiteral("＝"), QStringLiteral("%3D"), QStringLiteral("%3a"),
            QStringLiteral("%26"), QStringLiteral("%20"), QStringLiteral("%2"), QStringLiteral("口令"),
            QStringLiteral("Set-Cookie"), QStringLiteral("cookies"), QStringLiteral("Confirm"), QStringLiteral("2"),
            QStringLiteral("{"), QStringLiteral("\\n")};
        const PatternRedactor patterns;
        const Redactor redactor(kRedactedPrefixes);
        // The fixed seed gives the same texts on every run, so a failure can be repeated. Adding
        // or removing a piece changes the texts that are drawn.
        QRandomGenerator random(20240901);
        for (int round = 0; round < 30000; ++round) {
            // A few pieces per text, so that they meet often enough to form keys, values,
            // addresses and links.
            QStringList alphabet;
            // The upper bound is excluded, so this draws two to eight pieces. The same piece can
            // be drawn twice, which makes it more frequent in the text.
            for (int i = random.bounded(2, 9); i > 0; --i)
                alphabet.append(pieces.at(random.bounded(int(pieces.size()))));
            QString text;
            for (int i = random.bounded(1, 20); i > 0; --i)
                text += alphabet.at(random.bounded(int(alphabet.size())));
            const QString expected = patterns.redact(text);
            const QString actual = redactor.redact(text);
            if (actual != expected) {
                // The three texts go into one arg() call on purpose: chained calls would take a %2
                // or %26 inside a text already inserted for a place marker. The test stops at the
                // first text that differs.
                QFAIL(qPrintable(QStringLiteral("text \"%1\": \"%2\", the patterns give \"%3\"")
                                     .arg(visible(text), visible(actual), visible(expected))));
            }
        }
    }

    // Texts of a million characters shaped to drive a scanner into quadratic time (a web page can
    // hand the app's error report any of them): each is masked as usual, well inside a bound that
    // quadratic time would miss by minutes.
    void staysLinearOnHostileText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The approximate length of each text. Repeated units are divided by their own length, so
        // a changed unit needs a changed divisor.
        const qsizetype n = 1000000;
        QTest::addRow("long key run")
            << QString(n, u'a') + QStringLiteral("password: x") << QStringLiteral("[已隐藏]");
        // Without a separator the key leads nowhere. A scanner that tried again from each a would
        // walk the same run a million times.
        QTest::addRow("long key run without separator")
            << QString(n, u'a') + QStringLiteral("password") << QString(n, u'a') + QStringLiteral("password");
        QTest::addRow("many schemes") << QStringLiteral("http://").repeated(n / 7) + QStringLiteral(" ")
                                      << QStringLiteral("http://").repeated(n / 7) + QStringLiteral(" ");
        QTest::addRow("many at signs")
            << QStringLiteral("a@").repeated(n / 2) << QStringLiteral("a@").repeated(n / 2);
        // The backslash before the newline stops each string, so the quoted reading fails on every
        // line and the value falls back to the end of that line.
        QTest::addRow("quotes that never close")
            << QStringLiteral("password=\"xxxxxxxxxx\\\n").repeated(n / 22)
            << QStringLiteral("[已隐藏]\n").repeated(n / 22);
        // The opening quote of one value is closed by that of the next, so two units give one mask
        // followed by x and a comma. Dividing by 2 and multiplying again keeps the count even; an
        // odd one would leave a last quote without a partner.
        QTest::addRow("quotes that close in the next value")
            << QStringLiteral("password=\"x,").repeated(n / 12 / 2 * 2)
            << QStringLiteral("[已隐藏]x,").repeated(n / 12 / 2);
        QTest::addRow("bearer without credential") << QStringLiteral("Bearer") + QString(n, u' ') + u','
                                                   << QStringLiteral("Bearer") + QString(n, u' ') + u',';
        QTest::addRow("bearer without spaces")
            << QStringLiteral("Bearer").repeated(n / 6) << QStringLiteral("Bearer").repeated(n / 6);
        // Each Bearer is followed by a space and then another, so the whole chain is one match
        // that ends with the x.
        QTest::addRow("bearer after bearer")
            << QStringLiteral("Bearer ").repeated(n / 7) + u'x' << QStringLiteral("[已隐藏]");
        QTest::addRow("key and value runs") << QStringLiteral("a=b ").repeated(n / 4)
                                            << QStringLiteral("a=b ").repeated(n / 4);
        QTest::addRow("secret key and value runs")
            << QStringLiteral("pwd=x&").repeated(n / 6) << QStringLiteral("[已隐藏]&").repeated(n / 6);
        // A million levels of nesting, which would also exhaust the stack of a scanner that called
        // itself for each bracket.
        QTest::addRow("brackets that never close")
            << QStringLiteral("token:") + QString(n, u'[') << QStringLiteral("[已隐藏]");
        QTest::addRow("arrays under keys that never close")
            << QStringLiteral("token:[\"a\",").repeated(n / 11) << QStringLiteral("[已隐藏]");
        QTest::addRow("closed arrays under keys")
            << QStringLiteral("token:[\"a\"],").repeated(n / 12) << QStringLiteral("[已隐藏],").repeated(n / 12);
        QTest::addRow("deep JSON-like text") << QStringLiteral("{\"k\":[").repeated(n / 6)
                                             << QStringLiteral("{\"k\":[").repeated(n / 6);
        QTest::addRow("escaped quote that never closes")
            << QStringLiteral("password=\\\"") + QString(n, u'x') << QStringLiteral("[已隐藏]");
        // The escaped form of the pairing above: the \" of one value closes at the \" of the next,
        // and the count is kept even for the same reason.
        QTest::addRow("escaped values that close in the next one")
            << QStringLiteral("password=\\\"x, ").repeated(n / 14 / 2 * 2)
            << QStringLiteral("[已隐藏]x, ").repeated(n / 14 / 2);
        QTest::addRow("inner backslashes") << QStringLiteral("token:\\\"") + QStringLiteral("\\\\").repeated(n / 2)
                                           << QStringLiteral("[已隐藏]");
        // Several secret words begin with p, so each character of the key is a possible start that
        // has to be given up quickly.
        QTest::addRow("long key holding no secret word") << QString(n, u'p') + QStringLiteral("=1")
                                                         << QString(n, u'p') + QStringLiteral("=1");
        QTest::addRow("cookie header to the end of a long line")
            << QStringLiteral("Set-Cookie: ") + QStringLiteral("a=1, ").repeated(n / 5) << QStringLiteral("[已隐藏]");
        // The %20 run counts wholly as spaces and a comma follows, so there is no credential and
        // the text must stay as it is.
        QTest::addRow("percent-encoded spaces after bearer")
            << QStringLiteral("bearer") + QStringLiteral("%20").repeated(n / 3) + u',' << QStringLiteral("bearer")
                + QStringLiteral("%20").repeated(n / 3) + u',';
    }

    void staysLinearOnHostileText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const Redactor redactor(kRedactedPrefixes);
        QElapsedTimer timer;
        timer.start();
        // The timer covers this call alone; the redactor is built before it starts and the long
        // comparison comes after the time check.
        const QString redacted = redactor.redact(text);
        // Linear time takes well under a second here even under the sanitizers.
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
        QCOMPARE(redacted, expected);
    }

    void failsClosed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // One character over the limit replaces the whole text with a single mask, even though
        // this text holds nothing to hide. The next row pins that the limit itself is still
        // checked and left alone.
        QTest::addRow("too long to check")
            << QString(Redactor::kMaxCheckedLength + 1, u'a') << QStringLiteral("[已隐藏]");
        QTest::addRow("longest checked")
            << QString(Redactor::kMaxCheckedLength, u'a') << QString(Redactor::kMaxCheckedLength, u'a');
        QTest::addRow("lone surrogates") << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b 123456")
                + QChar(0xDC00) << QStringLiteral("a\uFFFDb [已隐藏]\uFFFD");
    }

    void failsClosed()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Redactor(kRedactedPrefixes).redact(text), expected);
    }
};

// The test class is declared in a source file, so the .moc file included below has to supply its
// meta-object code. Qt Test finds the private slots through it.
QIHE_TEST_GUILESS_MAIN(TestRedaction)
#include "tst_redaction.moc"
