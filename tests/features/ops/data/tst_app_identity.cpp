// The running app's identity as the host app reports it, and the fallback whenever the host's
// answer is of no use.

#include "features/ops/data/app_identity.h"
#include "support/recording_host.h"
#include "support/test_main.h"

#include <QTest>

#include <stdexcept>

using namespace qihe;
using namespace qihe::ops;
using namespace qihe::platform;
using namespace qihe::testing;

namespace {

const QString kOps = QString::fromUtf16(kOpsChannel);

// How the host answers "getAppIdentity": a reply value, or one of the failures.
struct HostAnswer
{
    // Only `value` uses `reply`. For `absent` the test registers no host, so the call finds no
    // handler.
    enum Kind { value, error, throws, notImplemented, absent } kind = value;
    Json reply;
};

} // namespace

// Lets addColumn() and QFETCH carry the type through Qt's meta-type system.
Q_DECLARE_METATYPE(HostAnswer)

class TestAppIdentity : public QObject
{
    Q_OBJECT

private slots:
    void readsTheHostsReply_data()
    {
        QTest::addColumn<HostAnswer>("answer");
        QTest::addColumn<QString>("version");
        QTest::addColumn<qint64>("buildNumber");
        QTest::addColumn<QString>("osVersion");

        // The fallback of these rows is 3.1.0 (40) on "fallback OS", so that a field taken from it
        // and the whole fallback can be told apart.
        const auto reply = [](Json json) { return HostAnswer {HostAnswer::value, std::move(json)}; };
        // The host may send the build number as text or as an integer; "12" and 31 in the first
        // two rows both end up as numbers.
        QTest::addRow("everything, build as text")
            << reply({{"version", "2.0.0"}, {"buildNumber", "12"}, {"osVersion", "17.5"}}) << "2.0.0"
            << qint64(12) << "17.5";
        QTest::addRow("build as integer")
            << reply({{"version", "2.0.0"}, {"buildNumber", 31}, {"osVersion", "Debian 12"}}) << "2.0.0"
            << qint64(31) << "Debian 12";
        // Spaces around the digits are ignored. The reply names no OS version, and the result is
        // an empty one, not "fallback OS": once the reply is a map, the OS version is not filled
        // from the fallback.
        QTest::addRow("build as text with spaces")
            << reply({{"version", "2.0.0"}, {"buildNumber", " 12 "}}) << "2.0.0" << qint64(12) << "";
        // 1 is the lowest build number accepted. 0 and -3 in the next rows give the fallback's 40,
        // while the version still comes from the host.
        QTest::addRow("build 1") << reply({{"version", "2.0.0"}, {"buildNumber", 1}}) << "2.0.0" << qint64(1)
                                 << "";
        QTest::addRow("build 0") << reply({{"version", "2.0.0"}, {"buildNumber", 0}}) << "2.0.0" << qint64(40)
                                 << "";
        QTest::addRow("negative build")
            << reply({{"version", "2.0.0"}, {"buildNumber", "-3"}}) << "2.0.0" << qint64(40) << "";
        QTest::addRow("build not a number")
            << reply({{"version", "2.0.0"}, {"buildNumber", "12a"}}) << "2.0.0" << qint64(40) << "";
        // A floating-point number is rejected even when it is whole, and so is a flag, which must
        // not be read as 1.
        QTest::addRow("build with a fraction")
            << reply({{"version", "2.0.0"}, {"buildNumber", 12.0}}) << "2.0.0" << qint64(40) << "";
        QTest::addRow("build as a flag")
            << reply({{"version", "2.0.0"}, {"buildNumber", true}}) << "2.0.0" << qint64(40) << "";
        // Twenty digits exceed the largest 64-bit value, 9223372036854775807. The number must
        // count as unusable and not wrap round or be cut to the limit.
        QTest::addRow("build beyond 64 bits")
            << reply({{"version", "2.0.0"}, {"buildNumber", "99999999999999999999"}}) << "2.0.0" << qint64(40)
            << "";
        // Each field falls back on its own: the version becomes 3.1.0 while the host's build 12 is
        // kept.
        QTest::addRow("empty version")
            << reply({{"version", ""}, {"buildNumber", 12}}) << "3.1.0" << qint64(12) << "";
        QTest::addRow("version not a text")
            << reply({{"version", 2}, {"buildNumber", 12}}) << "3.1.0" << qint64(12) << "";
        QTest::addRow("OS version empty")
            << reply({{"version", "2.0.0"}, {"osVersion", ""}}) << "2.0.0" << qint64(40) << "";
        // The number 17 is not converted to text; a wrong type is treated like a missing OS
        // version.
        QTest::addRow("OS version not a text")
            << reply({{"version", "2.0.0"}, {"osVersion", 17}}) << "2.0.0" << qint64(40) << "";
        QTest::addRow("empty map") << reply(Json::object()) << "3.1.0" << qint64(40) << "";
        // No value is read like an empty map, so the OS version is empty here, unlike in the list
        // and text rows below.
        QTest::addRow("no value") << reply(Json()) << "3.1.0" << qint64(40) << "";
        // Nothing usable at all: the fallback as it is, its OS version included.
        QTest::addRow("list") << reply(Json::array({"2.0.0", 12})) << "3.1.0" << qint64(40) << "fallback OS";
        QTest::addRow("text") << reply("2.0.0") << "3.1.0" << qint64(40) << "fallback OS";
        QTest::addRow("host error") << HostAnswer {HostAnswer::error, {}} << "3.1.0" << qint64(40)
                                    << "fallback OS";
        QTest::addRow("host fails") << HostAnswer {HostAnswer::throws, {}} << "3.1.0" << qint64(40)
                                    << "fallback OS";
        QTest::addRow("method not implemented")
            << HostAnswer {HostAnswer::notImplemented, {}} << "3.1.0" << qint64(40) << "fallback OS";
        QTest::addRow("no host handler")
            << HostAnswer {HostAnswer::absent, {}} << "3.1.0" << qint64(40) << "fallback OS";
    }

    void readsTheHostsReply()
    {
        QFETCH(HostAnswer, answer);
        QFETCH(QString, version);
        QFETCH(qint64, buildNumber);
        QFETCH(QString, osVersion);

        // Stays empty for `absent`, so that the channel has no handler during the call.
        std::optional<RecordingHost> host;
        if (answer.kind != HostAnswer::absent) {
            host.emplace(QStringList {kOps});
            host->answer = [answer](const RecordingHost::Call &) -> MethodReply {
                switch (answer.kind) {
                case HostAnswer::error:
                    return MethodError {QStringLiteral("unavailable"), std::nullopt, Json()};
                case HostAnswer::throws:
                    throw std::runtime_error("host bug");
                case HostAnswer::notImplemented:
                    return MethodNotImplemented {};
                default:
                    return answer.reply;
                }
            };
        }

        // The fallback is passed in and differs from the built-in 1.0.2 (9), so a result taken
        // from the wrong source would show.
        const AppIdentity identity = QCoro::waitFor(
            loadIdentity(AppIdentity(QStringLiteral("3.1.0"), 40, QStringLiteral("fallback OS"))));
        QCOMPARE(identity.version(), version);
        QCOMPARE(identity.buildNumber(), buildNumber);
        QCOMPARE(identity.osVersion(), osVersion);
        // Neither the reply nor the given fallback names a platform or a channel, so these two
        // must hold in every row.
        QCOMPARE(identity.platform(), AppPlatform::ios);
        QCOMPARE(identity.channel(), QStringLiteral("stable"));
        if (host) {
            // One request is enough for every answer: a failure is not retried.
            QCOMPARE(host->calls().size(), 1);
            QCOMPARE(host->methods(kOps), QStringList {QStringLiteral("getAppIdentity")});
        }
    }

    void theHostsVersionIsShownWithItsBuild()
    {
        RecordingHost host({kOps});
        host.answer = [](const RecordingHost::Call &) -> MethodReply {
            return Json {{"version", "2.0.0"}, {"buildNumber", "12"}, {"osVersion", "17.5"}};
        };
        // Goes through loadAppIdentity(), which takes no fallback, and shows that version and
        // build both reach the displayed text, the build having arrived as the text "12".
        QCOMPARE(QCoro::waitFor(loadAppIdentity()).displayVersion(), QStringLiteral("v2.0.0 (12)"));
    }

    void withoutAHostTheBuiltInIdentityHolds()
    {
        // No host is registered here, so the call fails and the built-in identity is the answer.
        const AppIdentity identity = QCoro::waitFor(loadAppIdentity());
        QCOMPARE(identity, AppIdentity::builtIn());
        // The literals pin the built-in identity, so a change of its version or build must be made
        // here as well, in the display text too.
        QCOMPARE(identity.version(), QStringLiteral("1.0.2"));
        QCOMPARE(identity.buildNumber(), qint64(9));
        QCOMPARE(identity.osVersion(), QString());
        QCOMPARE(identity.displayVersion(), QStringLiteral("v1.0.2 (9)"));
        QCOMPARE(appPlatformName(identity.platform()), QStringLiteral("ios"));
        // A default-constructed identity is the built-in one, not an empty one.
        QCOMPARE(AppIdentity(), AppIdentity::builtIn());
    }
};

QIHE_TEST_GUILESS_MAIN(TestAppIdentity)
#include "tst_app_identity.moc"
