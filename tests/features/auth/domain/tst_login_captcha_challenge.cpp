/*
 * Checks how LoginCaptchaChallenge reads the details of a captcha demand: the id, the picture in a
 * data URL and the lifetime. Each row of read_data changes or removes one member of a valid
 * object, and read() reduces what happens to one word, "read", "format" or "type", for comparison
 * with the row. The two error types are told apart on purpose: a bad id, image or lifetime gives
 * FormatError, a message of the wrong type gives TypeError.
 */
#include "features/auth/domain/format_error.h"
#include "features/auth/domain/login_captcha_challenge.h"
#include "features/auth/domain/type_error.h"
#include "support/test_main.h"

#include <QTest>

#include <chrono>

using namespace qihe;
using namespace qihe::auth;
using async::Instant;
using namespace std::chrono_literals;

namespace {

const Instant kCaptchaNow = Instant(1'700'000'000'000'000us);
// The eight bytes behind the base64 text iVBORw0KGgo= that the readable image rows share.
const QByteArray kPngSignature = QByteArray::fromHex("89504e470d0a1a0a");

// Builds a new object on each call, so a row can change its copy without affecting the next.
Json validDetails()
{
    return Json::parse(R"({"code": "captcha_required", "message": "请输入图形验证码", "challengeId": "c-1",
        "image": "data:image/png;base64,iVBORw0KGgo=", "expiresInSeconds": 120})");
}

} // namespace

class TestLoginCaptchaChallenge : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void read_data()
    {
        QTest::addColumn<QString>("key"); // the member to change; empty for the valid details
        QTest::addColumn<QString>("value"); // its new JSON value; empty to remove it
        QTest::addColumn<QString>("outcome"); // "read", "format" or "type"

        QTest::addRow("valid") << "" << "" << "read";
        // The bytes are still those of a PNG: the declared type must be an accepted one, but the
        // content is not compared with it.
        QTest::addRow("jpeg") << "image" << R"("data:image/jpeg;base64,iVBORw0KGgo=")" << "read";
        QTest::addRow("gif") << "image" << R"("data:image/gif;base64,iVBORw0KGgo=")" << "read";
        QTest::addRow("webp") << "image" << R"("data:image/webp;base64,iVBORw0KGgo=")" << "read";
        // The scheme, the media type and the word base64 are matched without regard to case.
        QTest::addRow("media type in capitals") << "image" << R"("DATA:Image/PNG;BASE64,iVBORw0KGgo=")"
            << "read";
        QTest::addRow("media type parameter") << "image"
            << R"("data:image/png;name=c.png;base64,iVBORw0KGgo=")"
            << "read";
        // Percent escapes are decoded before the base64 is, so %3D serves as the closing "=".
        QTest::addRow("escaped content") << "image" << R"("data:image/png;base64,iVBORw0KGgo%3D")" << "read";
        QTest::addRow("unpadded content") << "image" << R"("data:image/png;base64,iVBORw0KGgo")" << "read";
        QTest::addRow("not base64") << "image" << R"("data:image/png,iVBORw0KGgo=")" << "format";
        // The base64 marker counts only as the last item before the comma.
        QTest::addRow("base64 not last") << "image" << R"("data:image/png;base64;x=y,iVBORw0KGgo=")"
            << "format";
        // Being an image type is not enough; SVG is refused although its content is base64.
        QTest::addRow("svg") << "image" << R"("data:image/svg+xml;base64,PHN2Zy8+")" << "format";
        QTest::addRow("no media type") << "image" << R"("data:;base64,iVBORw0KGgo=")" << "format";
        QTest::addRow("text media type") << "image" << R"("data:text/plain;base64,iVBORw0KGgo=")" << "format";
        QTest::addRow("empty content") << "image" << R"("data:image/png;base64,")" << "format";
        // Padding alone decodes to no bytes and counts as empty content.
        QTest::addRow("padding only") << "image" << R"("data:image/png;base64,====")" << "format";
        QTest::addRow("bad base64") << "image" << R"("data:image/png;base64,iVBO!Rw0K")" << "format";
        // Qt's base64 decoder skips foreign characters by default, so a lenient decode would let
        // this and the next rows through.
        QTest::addRow("blank in content") << "image" << R"("data:image/png;base64,iVBO Rw0KGgo=")"
            << "format";
        // The blank appears only after the percent decoding, so the characters must be checked
        // after that step.
        QTest::addRow("escaped blank in content") << "image"
            << R"("data:image/png;base64,iVBO%20Rw0KGgo=")" << "format";
        QTest::addRow("non-ascii in content") << "image"
            << R"("data:image/png;base64,iVBO\u00e9Rw0KGgo=")" << "format";
        QTest::addRow("newline in content") << "image"
            << R"("data:image/png;base64,iVBO\nRw0KGgo=")" << "format";
        QTest::addRow("bad escape in content") << "image" << R"("data:image/png;base64,iVBORw0KGgo%3")"
            << "format";
        QTest::addRow("no comma") << "image" << R"("data:image/png;base64")" << "format";
        QTest::addRow("web address") << "image" << R"("https://cdn.example/c.png")" << "format";
        QTest::addRow("image not text") << "image" << "[137, 80]" << "format";
        QTest::addRow("image missing") << "image" << "" << "format";

        // No upper limit such as a day applies: 1e12 s is 1e18 us, which still fits in 64 bits
        // after now is added.
        QTest::addRow("long lifetime") << "expiresInSeconds" << "1000000000000" << "read";
        // Text is refused here, although AuthSession accepts a lifetime given as text.
        QTest::addRow("lifetime as text") << "expiresInSeconds" << R"("120")" << "format";
        QTest::addRow("lifetime zero") << "expiresInSeconds" << "0" << "format";
        QTest::addRow("lifetime negative") << "expiresInSeconds" << "-1" << "format";
        QTest::addRow("lifetime fraction") << "expiresInSeconds" << "1.5" << "format";
        QTest::addRow("lifetime whole fraction") << "expiresInSeconds" << "120.0" << "format";
        QTest::addRow("lifetime boolean") << "expiresInSeconds" << "true" << "format";
        QTest::addRow("lifetime missing") << "expiresInSeconds" << "" << "format";
        // A positive integer, but its microseconds would overflow.
        QTest::addRow("lifetime int64 max") << "expiresInSeconds" << "9223372036854775807" << "format";
        // The largest unsigned 64-bit number; converted to signed without a check it would turn
        // into -1.
        QTest::addRow("lifetime beyond int64") << "expiresInSeconds" << "18446744073709551615" << "format";

        // The id is kept exactly as sent, so a single blank is a valid id and only the empty text
        // is refused.
        QTest::addRow("id not trimmed") << "challengeId" << R"(" ")" << "read";
        QTest::addRow("id empty") << "challengeId" << R"("")" << "format";
        QTest::addRow("id not text") << "challengeId" << "7" << "format";
        QTest::addRow("id missing") << "challengeId" << "" << "format";

        // The message is optional: missing and null are both accepted.
        QTest::addRow("message missing") << "message" << "" << "read";
        QTest::addRow("message null") << "message" << "null" << "read";
        QTest::addRow("message number") << "message" << "1" << "type";
        QTest::addRow("message object") << "message" << R"({"zh": "x"})" << "type";
    }
    // clang-format on

    void read()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, outcome);
        Json details = validDetails();
        if (!key.isEmpty()) {
            // An empty value removes the member, whereas the text null sets it to JSON null; the
            // message rows need both.
            if (value.isEmpty())
                details.erase(key.toStdString());
            else
                details[key.toStdString()] = Json::parse(value.toStdString());
        }
        QString result;
        try {
            const auto captcha = LoginCaptchaChallenge::fromJson(details, kCaptchaNow);
            result = QStringLiteral("read");
            // The expected id and lifetime come from the changed details, so rows that alter them
            // need no extra columns.
            QCOMPARE(
                captcha.challengeId(), QString::fromStdString(details["challengeId"].get<std::string>()));
            QCOMPARE(captcha.image(), kPngSignature);
            // The lifetime counts from the given now: 120 gives 120'000'000 us.
            QCOMPARE(
                (captcha.expiresAt() - kCaptchaNow).count(), details["expiresInSeconds"].get<qint64>() * 1'000'000);
        } catch (const FormatError &) {
            result = QStringLiteral("format");
        } catch (const TypeError &) {
            result = QStringLiteral("type");
        }
        // Compared after the try block, so a wrong outcome is reported as, for example, "format"
        // against "read".
        QCOMPARE(result, outcome);
    }

    void detailsMustBeAnObject()
    {
        // A default-constructed Json is null; it and an array must give FormatError, not an error
        // from the JSON library.
        QVERIFY_THROWS_EXCEPTION(FormatError, LoginCaptchaChallenge::fromJson(Json(), kCaptchaNow));
        QVERIFY_THROWS_EXCEPTION(FormatError, LoginCaptchaChallenge::fromJson(Json::array(), kCaptchaNow));
    }
};

// As the class is defined in this .cpp file, its moc output has to be included here.
QIHE_TEST_GUILESS_MAIN(TestLoginCaptchaChallenge)
#include "tst_login_captcha_challenge.moc"
