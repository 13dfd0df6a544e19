/*
 * Pins down when a sign-in state counts as busy, which recovery it offers after a failure, when
 * two failures are the same one, how a failure prints, and which JSON values pass as an HTTPS
 * link. The busy, recovery and httpsUrl tests run once for each row of their _data partner and
 * fetch columns by name, so the names on both sides must agree. The two failure tests start from
 * captchaRefusal, which builds a new failure on each call. No state is shared between tests, so
 * they need no particular order.
 */
#include "features/auth/domain/auth_failure.h"
#include "features/auth/domain/auth_recovery.h"
#include "features/auth/domain/auth_state.h"
#include "features/auth/domain/format_error.h"
#include "features/auth/domain/validated_https_url.h"
#include "support/test_main.h"

#include <QTest>

#include <chrono>

using namespace qihe;
using namespace qihe::auth;
using namespace std::chrono_literals;

// These types are used as data columns, which QTest stores by meta type.
Q_DECLARE_METATYPE(qihe::auth::AuthPhase)
Q_DECLARE_METATYPE(qihe::auth::AuthRecovery)
Q_DECLARE_METATYPE(std::optional<qihe::auth::AuthOperation>)

namespace {

// Each call gives a separate failure with equal fields. failureIdentity needs exactly that for its
// twin, and failureText relies on the kind and code set here.
AuthFailure captchaRefusal()
{
    const LoginCaptchaChallenge captcha(QStringLiteral("c-1"), QByteArray("png"), async::Instant(1s));
    return AuthFailure(AuthFailureKind::rejected, QStringLiteral("请输入图形验证码"),
        {.code = QStringLiteral("captcha_required"), .captcha = captcha});
}

} // namespace

// The small records: the state snapshot, the recovery banner it implies, failure identity, links.
class TestAuthRecords : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void busy_data()
    {
        QTest::addColumn<AuthPhase>("phase");
        QTest::addColumn<bool>("refreshing");
        QTest::addColumn<bool>("busy");
        QTest::addRow("idle") << AuthPhase::idle << false << false;
        QTest::addRow("restoring") << AuthPhase::restoring << false << true;
        QTest::addRow("signedOut") << AuthPhase::signedOut << false << false;
        QTest::addRow("signingIn") << AuthPhase::signingIn << false << true;
        QTest::addRow("wechatStarting") << AuthPhase::wechatStarting << false << true;
        // Not busy, although the sign-in is unfinished: of the three wechat phases, only starting
        // and completing count as work in progress.
        QTest::addRow("wechatPending") << AuthPhase::wechatPending << false << false;
        QTest::addRow("wechatCompleting") << AuthPhase::wechatCompleting << false << true;
        QTest::addRow("authenticated") << AuthPhase::authenticated << false << false;
        // The phase alone is not enough: authenticated is idle until the refreshing flag is set.
        QTest::addRow("authenticated refreshing") << AuthPhase::authenticated << true << true;
        QTest::addRow("signingOut") << AuthPhase::signingOut << false << true;
    }
    // clang-format on

    void busy()
    {
        QFETCH(AuthPhase, phase);
        QFETCH(bool, refreshing);
        QFETCH(bool, busy);
        QCOMPARE(AuthState({.phase = phase, .refreshing = refreshing}).isBusy(), busy);
    }

    // clang-format off
    void recovery_data()
    {
        using Operation = std::optional<AuthOperation>;
        // A recovery needs three things at once: the signedOut phase, a failure, and restore or
        // signOut as that failure's operation. The rows below take away one of them at a time and
        // expect none.
        QTest::addColumn<AuthPhase>("phase");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<AuthRecovery>("recovery");
        QTest::addRow("failed restore")
            << AuthPhase::signedOut << true << Operation(AuthOperation::restore) << AuthRecovery::restore;
        QTest::addRow("failed sign-out")
            << AuthPhase::signedOut << true << Operation(AuthOperation::signOut) << AuthRecovery::signOut;
        QTest::addRow("failed sign-in")
            << AuthPhase::signedOut << true << Operation(AuthOperation::signIn) << AuthRecovery::none;
        QTest::addRow("failed wechat")
            << AuthPhase::signedOut << true << Operation(AuthOperation::wechat) << AuthRecovery::none;
        QTest::addRow("failed refresh")
            << AuthPhase::signedOut << true << Operation(AuthOperation::refresh) << AuthRecovery::none;
        // The operation is optional, and a failure that does not name one cannot be matched to a
        // recovery.
        QTest::addRow("failure without operation")
            << AuthPhase::signedOut << true << Operation() << AuthRecovery::none;
        QTest::addRow("no failure") << AuthPhase::signedOut << false << Operation() << AuthRecovery::none;
        // The operation would qualify here and in the next row, but the phase is not signedOut, so
        // nothing is offered.
        QTest::addRow("restore failure while restoring")
            << AuthPhase::restoring << true << Operation(AuthOperation::restore) << AuthRecovery::none;
        QTest::addRow("sign-out failure while authenticated")
            << AuthPhase::authenticated << true << Operation(AuthOperation::signOut) << AuthRecovery::none;
    }
    // clang-format on

    void recovery()
    {
        using Operation = std::optional<AuthOperation>;
        QFETCH(AuthPhase, phase);
        QFETCH(bool, failed);
        QFETCH(Operation, operation);
        QFETCH(AuthRecovery, recovery);
        // The fields are filled in before the state is built from them. When failed is false the
        // failure stays unset and the operation column goes unused.
        AuthState::Fields fields {.phase = phase};
        if (failed)
            fields.failure = AuthFailure(
                AuthFailureKind::network, QStringLiteral("网络连接失败"), {.operation = operation});
        QCOMPARE(recoveryOf(AuthState(fields)), recovery);
    }

    // Equality of failures means "the same occurrence", not "the same content". Copies keep the
    // identity, while building a failure or calling withOperation gives a new one.
    void failureIdentity()
    {
        const AuthFailure failure = captchaRefusal();
        const AuthFailure copy = failure;
        QVERIFY(copy == failure);
        QCOMPARE(copy.identity(), failure.identity());

        // Equal fields are not the same failure.
        const AuthFailure twin = captchaRefusal();
        QVERIFY(!(twin == failure));

        // Thrown, caught, copied into a state and read back: still the same one.
        AuthState state;
        // Throwing copies the failure into the exception object, and storing the caught reference
        // copies it again. The identity has to survive both steps, or a state could not be matched
        // with the failure that caused it.
        try {
            throw failure;
        } catch (const AuthFailure &caught) {
            state = AuthState({.phase = AuthPhase::signedOut, .failure = caught});
        }
        QVERIFY(state.failure() == failure);
        // Taking a state's fields out and building another state from them must keep the identity
        // too.
        QVERIFY(AuthState(state.fields()).failure() == failure);

        // Setting the operation makes a new failure each time and keeps everything else.
        const AuthFailure withOperation = failure.withOperation(AuthOperation::signIn);
        QVERIFY(!(withOperation == failure));
        // Even the same operation set twice on the same failure gives two different failures.
        QVERIFY(!(failure.withOperation(AuthOperation::signIn) == withOperation));
        // The source is left untouched: withOperation returns a changed copy.
        QVERIFY(!failure.operation());
        QCOMPARE(withOperation.operation(), std::optional(AuthOperation::signIn));
        QCOMPARE(withOperation.kind(), AuthFailureKind::rejected);
        QCOMPARE(withOperation.message(), failure.message());
        QCOMPARE(withOperation.code(), failure.code());
        QVERIFY(withOperation.captcha() == failure.captcha());

        // A moved-from failure is still a whole value.
        AuthFailure moved = failure;
        // After a member-wise move the source's message could be left empty. The check below
        // demands that it is still there, so moving must leave the source as complete as copying
        // would.
        const AuthFailure target = std::move(moved);
        QVERIFY(target == failure);
        QCOMPARE(moved.message(), failure.message());
    }

    void failureText()
    {
        const AuthFailure failure = captchaRefusal().withOperation(AuthOperation::signIn);
        // The text holds the kind and, when set, the operation and code. The user message and the
        // captcha are left out, so a failure with neither operation nor code prints its kind
        // alone, as the storage case shows.
        QCOMPARE(failure.toString(),
            QStringLiteral("AuthFailure(rejected, operation: signIn, code: captcha_required)"));
        QCOMPARE(QString::fromUtf8(failure.what()), failure.toString());
        QCOMPARE(AuthFailure(AuthFailureKind::storage, QStringLiteral("无法保存登录状态，请重试")).toString(),
            QStringLiteral("AuthFailure(storage)"));
    }

    // clang-format off
    void httpsUrl_data()
    {
        // The column holds JSON source, so the inner quotes belong to the value. Without them the
        // text would be a number, null or an object, as in the last rows.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("url"); // empty when refused
        QTest::addRow("plain") << R"("https://ids.example.edu/activate")"
            << "https://ids.example.edu/activate";
        QTest::addRow("query port and fragment") << R"("https://ids.example.edu:8443/a?x=1#top")"
            << "https://ids.example.edu:8443/a?x=1#top";
        // The scheme is accepted in any case and comes back in lower case.
        QTest::addRow("capital scheme") << R"("HTTPS://ids.example.edu/")" << "https://ids.example.edu/";
        QTest::addRow("http") << R"("http://ids.example.edu/")" << "";
        QTest::addRow("no host") << R"("https:///activate")" << "";
        QTest::addRow("user") << R"("https://user@ids.example.edu/")" << "";
        QTest::addRow("user and password") << R"("https://u:p@ids.example.edu/")" << "";
        QTest::addRow("relative") << R"("/activate")" << "";
        QTest::addRow("other scheme") << R"("weixin://dl/business")" << "";
        // Ports end at 65535, so 99999 makes the whole address invalid.
        QTest::addRow("unparsable") << R"("https://ids.example.edu:99999/")" << "";
        // A percent sign must be followed by two hex digits; the address is refused, not repaired.
        QTest::addRow("stray percent") << R"("https://ids.example.edu/100%")" << "";
        // Blanks are not trimmed away before the check.
        QTest::addRow("leading blank") << R"(" https://ids.example.edu/")" << "";
        QTest::addRow("empty") << R"("")" << "";
        // Values that are not text are refused with the same FormatError as bad addresses, so a
        // caller has one error to handle.
        QTest::addRow("null") << "null" << "";
        QTest::addRow("number") << "1" << "";
        QTest::addRow("object") << R"({"url": "https://ids.example.edu/"})" << "";
    }
    // clang-format on

    void httpsUrl()
    {
        QFETCH(QString, json);
        QFETCH(QString, url);
        try {
            const QUrl result = validatedHttpsUrl(Json::parse(json.toStdString()));
            // Also catches an address that passes although it should be refused: its expected text
            // is empty, which the returned address does not equal.
            QCOMPARE(result.toString(QUrl::FullyEncoded), url);
        } catch (const FormatError &error) {
            // Reaching this handler is right only for rows with an empty url. An exception of
            // another type is not caught here and fails the test.
            QVERIFY2(url.isEmpty(), "refused although it should pass");
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("无效的 HTTPS 地址"));
        }
    }
};

QIHE_TEST_GUILESS_MAIN(TestAuthRecords)
#include "tst_auth_records.moc"
