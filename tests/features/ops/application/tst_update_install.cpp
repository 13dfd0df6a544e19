// Installing a new build: the platform installer opens the first usable https link of the release,
// and the install controller turns whatever the installer does into the state the update screens
// show, one install at a time, dropping what an abandoned install reports later.

#include "core/platform/link_opener.h"
#include "features/ops/application/update_install_controller.h"
#include "features/ops/application/update_installer.h"
#include "support/recording_host.h"
#include "support/test_main.h"
#include "support/wait_for_future.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <QCoroFuture>

#include <memory>
#include <stdexcept>

using namespace qihe;
using namespace qihe::ops;
using namespace qihe::platform;
using namespace qihe::testing;

namespace {

const QString kOps = QString::fromUtf16(kOpsChannel);

// Turns an empty text into "not given", so a data row can write "" for a field the release lacks.
// A field that is present but empty cannot be built through it.
std::optional<QString> present(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The defaults describe an iOS build that can be installed, and a test passes only what it varies.
// An empty `downloadUrl` stays an empty text, while empty mirror, checksum and guide become absent
// through present().
ReleaseArtifact release(const QString &id = QStringLiteral("r1"),
    const QString &sha256 = QStringLiteral("aa"), const QString &platform = QStringLiteral("ios"),
    const QString &downloadUrl = QStringLiteral("https://dl.example.com/app.ipa"),
    const QString &mirrorUrl = {}, const QString &guideUrl = {})
{
    ReleaseArtifact::Fields fields;
    fields.id = id;
    fields.platform = platform;
    fields.channel = QStringLiteral("stable");
    fields.version = QStringLiteral("1.1.0");
    fields.downloadUrl = downloadUrl;
    fields.buildNumber = 12;
    fields.mirrorUrl = present(mirrorUrl);
    fields.sha256 = present(sha256);
    fields.guideUrl = present(guideUrl);
    return ReleaseArtifact(std::move(fields));
}

// The app's link opener for the whole process while it lives: refuses the addresses in `refused`,
// fails on those in `failing`, takes every other one, and records all it was handed.
class ScriptedLinkOpener final : public LinkOpener
{
public:
    // Registers itself while `m_previous` is being initialised. The three lists are declared
    // before that member, so they already exist when the opener becomes reachable; keep
    // `m_previous` last.
    ScriptedLinkOpener()
        : m_previous(installLinkOpener(this))
    { }
    // Puts back the opener found at construction. Nested openers must therefore go in reverse
    // order of creation, or a destroyed one would be installed again.
    ~ScriptedLinkOpener() override { installLinkOpener(m_previous); }
    // A copy would share `m_previous`, and its destructor would take the opener out while the
    // original is still in use.
    ScriptedLinkOpener(const ScriptedLinkOpener &) = delete;
    ScriptedLinkOpener &operator=(const ScriptedLinkOpener &) = delete;

    bool open(const QUrl &url) override
    {
        const QString text = url.toString();
        opened.append(text);
        if (failing.contains(text))
            throw std::runtime_error("no application for the address");
        return !refused.contains(text);
    }

    QStringList refused;
    QStringList failing;
    QStringList opened;

private:
    LinkOpener *m_previous;
};

// An installer that reports the states it is given, can be held until released, and then ends as
// told. The permission settings go to `settings` when one is given, else they open.
class RecordingInstaller final : public UpdateInstaller
{
public:
    enum class Ending { returns, installFailure, otherFailure };

    // Starts the gate, which then stays an unfinished future until release() finishes it.
    RecordingInstaller() { m_gate->start(); }
    ~RecordingInstaller() override { release(); }

    // A QCoro task runs at once up to its first real suspension, so the artifact is recorded and
    // `reports` are delivered before the caller gets the task back. Tests rely on this when they
    // check the phase right after startInstall(). Both parameters are taken by value because they
    // must live in the coroutine across the wait.
    QCoro::Task<> install(ReleaseArtifact artifact, StateCallback onState) override
    {
        installs.append(artifact);
        // Iterates over a copy, since `onState` runs foreign code, and a change to `reports` from
        // there would upset the loop.
        const auto now = reports;
        for (const UpdateInstallState &state : now)
            onState(state);
        // With `hold` set the install stops here until release(). The gate opens once and for all:
        // a later install with `hold` still true passes straight through.
        if (hold) {
            const QFuture<void> gate = m_gate->future();
            co_await gate;
        }
        // Read only after the gate, so a test may still change `lateReports`, `ending` and
        // `failureMessage` while the install is held.
        const auto later = lateReports;
        for (const UpdateInstallState &state : later)
            onState(state);
        // The exception is kept in the task and surfaces where the task is awaited. Only
        // InstallFailure carries a text meant for the screen; "disk full" stands for any other
        // exception.
        if (ending == Ending::installFailure)
            throw InstallFailure(failureMessage);
        if (ending == Ending::otherFailure)
            throw std::runtime_error("disk full");
    }

    // Only counts. A held install goes on waiting after it, which lets a test decide when the
    // abandoned install speaks again.
    void cancel() override { ++cancels; }

    // Without `settings` it finishes normally, which counts as opened. With it, whatever the other
    // installer throws passes on to the controller unchanged.
    QCoro::Task<> openInstallPermissionSettings() override
    {
        if (settings) {
            auto open = settings->openInstallPermissionSettings();
            co_await std::move(open);
        }
    }

    void release()
    {
        // Finishes the gate only once, because the destructor calls release() again after a test
        // has already done so.
        if (!m_gate->future().isFinished())
            m_gate->finish();
    }

    QList<UpdateInstallState> reports;
    bool hold = false;
    QList<UpdateInstallState> lateReports;
    Ending ending = Ending::returns;
    QString failureMessage;
    std::shared_ptr<UpdateInstaller> settings;

    // Every start that reached the installer, in order. Its size tells a start the controller
    // dropped from one it passed on.
    QList<ReleaseArtifact> installs;
    int cancels = 0;

private:
    std::shared_ptr<QPromise<void>> m_gate = std::make_shared<QPromise<void>>();
};

// The phases the controller published, in order.
class PhaseLog
{
public:
    // Reads the phase inside the signal, so each `changed` adds one word, even when the phase
    // stays the same. The state before the log was made is not included: a successful link install
    // reads "installing completed", without a leading idle.
    explicit PhaseLog(UpdateInstallController &controller)
        : m_connection(QObject::connect(&controller, &UpdateInstallController::changed,
            [this, &controller] { m_phases.append(nameOf(controller.phase())); }))
    { }
    // The connected lambda holds `this`, so the connection must end with the log; the controller
    // lives longer in these tests and could still emit.
    ~PhaseLog() { QObject::disconnect(m_connection); }

    QString text() const { return m_phases.join(u' '); }

private:
    QMetaObject::Connection m_connection;
    QStringList m_phases;
};

// How the host app answers "openInstallPermissionSettings".
struct HostAnswer
{
    // `reply` counts for `value` only. `absent` is not an answer the handler can give: the test
    // then creates no host at all.
    enum Kind { value, error, throws, notImplemented, absent } kind = value;
    Json reply;
};

// Opens the permission settings through `installer`: "" when they opened, "host" for a failure
// of the host call, else the InstallFailure's message.
QCoro::Task<QString> settingsOutcome(std::shared_ptr<UpdateInstaller> installer)
{
    QString outcome;
    try {
        // The shared pointer is a by-value parameter and so lives in the coroutine, keeping the
        // installer alive during the wait. Exceptions other than the two caught below leave
        // through the task and fail the test.
        auto open = installer->openInstallPermissionSettings();
        co_await std::move(open);
    } catch (const InstallFailure &failure) {
        outcome = failure.message();
    } catch (const InstallerHostFailure &) {
        outcome = QStringLiteral("host");
    }
    co_return outcome;
}

// Serves both as what the installer reports and as the state expected afterwards, so a comparison
// with it also shows that the controller publishes the report unchanged.
const UpdateInstallState kAskedForPermission(UpdateInstallPhase::permissionRequired);

} // namespace

// addColumn() and QFETCH carry values through Qt's meta-type system. The macro specialises a Qt
// template and therefore stands outside any namespace.
Q_DECLARE_METATYPE(HostAnswer)
Q_DECLARE_METATYPE(RecordingInstaller::Ending)

class TestUpdateInstall : public QObject
{
    Q_OBJECT

private slots:
    // `refused` and `failing` script the opener, while `opened` lists the addresses it must have
    // been handed, in order. An address missing there was either rejected before the opener saw it
    // or not needed any more.
    void opensTheFirstUsableLink_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("download");
        QTest::addColumn<QString>("mirror");
        QTest::addColumn<QString>("guide");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QString>("phases");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("browserFallback");

        const QString download = QStringLiteral("https://dl.example.com/app.ipa");
        const QString mirror = QStringLiteral("https://mirror.example.com/app.ipa");
        const QString guide = QStringLiteral("https://guide.example.com/install");
        const QString noLink = QString::fromUtf16(kInstallLinkMessage);
        const QString mismatch = QString::fromUtf16(kInstallPlatformMismatchMessage);

        // Mirror and guide are offered as well but must stay untouched, since the first link that
        // opens ends the search.
        QTest::addRow("download link") << "ios" << download << mirror << guide << QStringList()
                                       << QStringList() << QStringList {download} << "installing completed"
                                       << "" << false;
        // The http address is skipped without reaching the opener, so only the guide page is
        // recorded.
        QTest::addRow("plain http download, no mirror: guide page")
            << "ios"
            << "http://dl.example.com/app.ipa"
            << "" << guide << QStringList() << QStringList() << QStringList {guide} << "installing completed"
            << "" << false;
        QTest::addRow("download refused: mirror")
            << "ios" << download << mirror << guide << QStringList {download} << QStringList()
            << QStringList {download, mirror} << "installing completed"
            << "" << false;
        // An exception from the opener counts like a refusal: the search goes on and the install
        // still completes.
        QTest::addRow("opener fails on download: mirror")
            << "ios" << download << mirror << guide << QStringList() << QStringList {download}
            << QStringList {download, mirror} << "installing completed"
            << "" << false;
        // Download and mirror are the same address. After the refusal it is skipped the second
        // time, giving download, guide and not download, download, guide.
        QTest::addRow("mirror repeating the download is tried once")
            << "ios" << download << download << guide << QStringList {download} << QStringList()
            << QStringList {download, guide} << "installing completed"
            << "" << false;
        QTest::addRow("scheme and host in capitals")
            << "ios"
            << "HTTPS://DL.Example.com/app.ipa"
            << ""
            << "" << QStringList() << QStringList() << QStringList {download} << "installing completed"
            << "" << false;
        // Each link is unusable for its own reason, so the opener is not called. "installing" is
        // still published first, because the links are examined only once the install has begun.
        QTest::addRow("user info, no host, other scheme")
            << "ios"
            << "https://student:pw@dl.example.com/app.ipa"
            << "https:///app.ipa"
            << "ftp://guide.example.com/install" << QStringList() << QStringList() << QStringList()
            << "installing failed" << noLink << true;
        // "%zz" is no valid percent encoding, so even an https link with a proper host is
        // rejected.
        QTest::addRow("empty, install scheme, stray percent")
            << "ios"
            << ""
            << "itms-services://?action=download-manifest&url=https://dl.example.com/m.plist"
            << "https://guide.example.com/%zz" << QStringList() << QStringList() << QStringList()
            << "installing failed" << noLink << true;
        // Mixes both ways of failing. All three links are tried, and the screen gets the general
        // no-link message, not the text the opener threw.
        QTest::addRow("every link refused or failing")
            << "ios" << download << mirror << guide << QStringList {download, guide} << QStringList {mirror}
            << QStringList {download, mirror, guide} << "installing failed" << noLink << true;
        // The platform is checked before any link: "installing" does not appear and the opener
        // stays untouched although the download link is good.
        QTest::addRow("android build")
            << "android" << download << ""
            << "" << QStringList() << QStringList() << QStringList() << "failed" << mismatch << true;
        // The platform is compared with case, so "iOS" does not match "ios".
        QTest::addRow("platform in capitals")
            << "iOS" << download << ""
            << "" << QStringList() << QStringList() << QStringList() << "failed" << mismatch << true;
        // Fails like the android row, but the release's platform decides about the browser
        // fallback, and "pwa" gets none.
        QTest::addRow("web build: no browser fallback")
            << "pwa" << download << ""
            << "" << QStringList() << QStringList() << QStringList() << "failed" << mismatch << false;
    }

    void opensTheFirstUsableLink()
    {
        QFETCH(QString, platform);
        QFETCH(QString, download);
        QFETCH(QString, mirror);
        QFETCH(QString, guide);
        QFETCH(QStringList, refused);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, opened);
        QFETCH(QString, phases);
        QFETCH(QString, message);
        QFETCH(bool, browserFallback);

        ScriptedLinkOpener opener;
        opener.refused = refused;
        opener.failing = failing;
        UpdateInstallController controller(createUpdateInstaller());
        PhaseLog log(controller);

        // The empty checksum becomes an absent one, so a release without a checksum is accepted
        // for opening a link.
        waitForFuture(
            controller.startInstall(release(QStringLiteral("r1"), {}, platform, download, mirror, guide)));

        QCOMPARE(opener.opened, opened);
        QCOMPARE(log.text(), phases);
        QCOMPARE(controller.messageText(), message);
        QCOMPARE(controller.browserFallback(), browserFallback);
        // Opening a link hands the download to another application, so no byte count may appear in
        // the state.
        QCOMPARE(controller.state().receivedBytes(), qint64(0));
        QVERIFY(!controller.busy());
    }

    void downloadProgress_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("known");
        QTest::addColumn<double>("progress");

        // A total of zero or less means the size is unknown: the progress is 0 and hasProgress()
        // is false, however many bytes came in.
        QTest::addRow("size not given") << qint64(500) << qint64(0) << false << 0.0;
        QTest::addRow("negative size") << qint64(500) << qint64(-1) << false << 0.0;
        // One byte is the smallest size that counts as known. The value is 0 here too, so only
        // `known` tells this row from the two above.
        QTest::addRow("nothing yet of one byte") << qint64(0) << qint64(1) << true << 0.0;
        QTest::addRow("a quarter") << qint64(25) << qint64(100) << true << 0.25;
        // 150 of 100 would be 1.5 and is cut to 1.0; in the next row -5 of 100 is raised to 0.0.
        QTest::addRow("more than announced") << qint64(150) << qint64(100) << true << 1.0;
        QTest::addRow("negative count") << qint64(-5) << qint64(100) << true << 0.0;
    }

    void downloadProgress()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(bool, known);
        QFETCH(double, progress);

        auto installer = std::make_shared<RecordingInstaller>();
        installer->reports = {UpdateInstallState(UpdateInstallPhase::downloading, received, total)};
        // Without the hold the install would run to its end inside startInstall(), and the checks
        // below would see the completed state.
        installer->hold = true;
        UpdateInstallController controller(installer);
        const Completion done = controller.startInstall(release());

        QCOMPARE(controller.phase(), UpdateInstallPhase::downloading);
        QVERIFY(controller.inProgress());
        QCOMPARE(controller.hasProgress(), known);
        QCOMPARE(controller.progressValue(), progress);
        installer->release();
        waitForFuture(done);
        // Compares the whole state, so byte counts left over from the download would fail here.
        QCOMPARE(controller.state(), UpdateInstallState::completed());
    }

    void failuresBecomeTheFailedState_data()
    {
        QTest::addColumn<RecordingInstaller::Ending>("ending");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("browserFallback");

        QTest::addRow("installer's own text") << RecordingInstaller::Ending::installFailure << "ios"
                                              << "安装包校验失败" << true;
        // The exception's own "disk full" must not reach the screen; the general message takes its
        // place.
        QTest::addRow("any other failure") << RecordingInstaller::Ending::otherFailure << "ios"
                                           << QString::fromUtf16(kUpdateFailedMessage) << true;
        QTest::addRow("web build") << RecordingInstaller::Ending::installFailure << "pwa"
                                   << "安装包校验失败" << false;
    }

    void failuresBecomeTheFailedState()
    {
        QFETCH(RecordingInstaller::Ending, ending);
        QFETCH(QString, platform);
        QFETCH(QString, message);
        QFETCH(bool, browserFallback);

        auto installer = std::make_shared<RecordingInstaller>();
        // The last report before the failure has a known size, 100 of 100. That gives the
        // hasProgress() check below its meaning: the failed state must not inherit it.
        installer->reports = {UpdateInstallState(UpdateInstallPhase::downloading, 40, 100),
            UpdateInstallState(UpdateInstallPhase::verifying, 100, 100)};
        installer->ending = ending;
        installer->failureMessage = QStringLiteral("安装包校验失败");
        UpdateInstallController controller(installer);
        PhaseLog log(controller);

        waitForFuture(controller.startInstall(release(QStringLiteral("r1"), {}, platform)));

        QCOMPARE(log.text(), QStringLiteral("downloading verifying failed"));
        QCOMPARE(controller.state(), UpdateInstallState::failed(message, browserFallback));
        QVERIFY(!controller.hasProgress());
        // A failed install may be tried again at once.
        installer->ending = RecordingInstaller::Ending::returns;
        waitForFuture(controller.startInstall(release()));
        QCOMPARE(controller.phase(), UpdateInstallPhase::completed);
        QCOMPARE(installer->installs.size(), 2);
    }

    void oneInstallAtATime()
    {
        auto installer = std::make_shared<RecordingInstaller>();
        installer->reports = {UpdateInstallState::installing()};
        installer->hold = true;
        UpdateInstallController controller(installer);
        const Completion first = controller.startInstall(release());
        QVERIFY(controller.busy());

        // A second start during an install is dropped: its completion is finished at once and the
        // installer hears nothing of it.
        const Completion second = controller.startInstall(release(QStringLiteral("r2")));
        QVERIFY(second.isFinished());
        QCOMPARE(installer->installs.size(), 1);
        QCOMPARE(installer->installs.first().id(), QStringLiteral("r1"));

        installer->release();
        waitForFuture(first);
        QCOMPARE(controller.phase(), UpdateInstallPhase::completed);
        QVERIFY(!controller.busy());
        // The second release needs a start of its own. Had the earlier one been queued, the
        // installer would now count three installs, not two. `hold` is still set, but the gate is
        // already open.
        waitForFuture(controller.startInstall(release(QStringLiteral("r2"))));
        QCOMPARE(installer->installs.size(), 2);
    }

    void abandonedInstallChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<RecordingInstaller::Ending>("ending");

        // Three ways to abandon, each with an install that later returns or fails, make six rows.
        for (const char *how : {"cancel", "dispose", "destroy"}) {
            QTest::addRow("%s, install then returns", how) << how << RecordingInstaller::Ending::returns;
            QTest::addRow("%s, install then fails", how) << how << RecordingInstaller::Ending::installFailure;
        }
    }

    void abandonedInstallChangesNothing()
    {
        QFETCH(QString, how);
        QFETCH(RecordingInstaller::Ending, ending);

        auto installer = std::make_shared<RecordingInstaller>();
        installer->reports = {UpdateInstallState(UpdateInstallPhase::downloading, 10, 100)};
        installer->hold = true;
        // What the install still reports after it was abandoned.
        installer->lateReports
            = {UpdateInstallState(UpdateInstallPhase::downloading, 100, 100), kAskedForPermission};
        installer->ending = ending;
        installer->failureMessage = QStringLiteral("too late");
        auto controller = std::make_unique<UpdateInstallController>(installer);
        const Completion done = controller->startInstall(release());
        // Created after the start, so the first downloading report is not counted and the numbers
        // below cover only what abandoning causes.
        QSignalSpy changes(controller.get(), &UpdateInstallController::changed);

        // Cancelling shows idle at once, without waiting for the held installer. Disposing leaves
        // the last state standing and emits nothing.
        if (how == u"cancel") {
            controller->cancel();
            QCOMPARE(controller->state(), UpdateInstallState::idle());
            QVERIFY(!controller->busy());
        } else if (how == u"dispose") {
            controller->dispose();
            QCOMPARE(controller->phase(), UpdateInstallPhase::downloading);
        } else {
            controller.reset();
        }
        // All three ways, the destructor included, must tell the installer exactly once.
        QCOMPARE(installer->cancels, 1);
        const qsizetype changesAtOnce = changes.size();
        QCOMPARE(changesAtOnce, qsizetype(how == u"cancel" ? 1 : 0));
        const UpdateInstallState left = controller ? controller->state() : UpdateInstallState();

        // Now the abandoned install sends its late reports and ends. Its completion must still
        // finish, even when the controller is gone; in that case there is nothing more to check.
        installer->release();
        waitForFuture(done);
        if (!controller)
            return;
        QCOMPARE(changes.size(), changesAtOnce);
        QCOMPARE(controller->state(), left);
        // One late report asked for the permission. Had it been taken in, the release would wait
        // here and could be resumed after the student gave it up.
        QVERIFY(!controller->isWaitingFor(release()));

        // After a cancel the next install starts; after dispose nothing does.
        installer->hold = false;
        installer->lateReports.clear();
        installer->ending = RecordingInstaller::Ending::returns;
        waitForFuture(controller->startInstall(release()));
        // After cancel the new start is the second install and completes. After dispose the count
        // stays at one and the phase is still the downloading from before.
        QCOMPARE(installer->installs.size(), how == u"cancel" ? 2 : 1);
        QCOMPARE(controller->phase(),
            how == u"cancel" ? UpdateInstallPhase::completed : UpdateInstallPhase::downloading);
    }

    void permissionSettings_data()
    {
        QTest::addColumn<HostAnswer>("answer");
        // What the installer itself makes of the answer: "" when the settings opened, "host" for
        // a failure of the host call, else the failure's message.
        QTest::addColumn<QString>("installerOutcome");

        const QString refused = QString::fromUtf16(kInstallPermissionSettingsMessage);
        // Only the JSON value true means opened. False, the text "true" and no value are answers
        // the installer turns into an InstallFailure, while the last four rows are failures of the
        // call itself.
        QTest::addRow("opened") << HostAnswer {HostAnswer::value, true} << "";
        QTest::addRow("not opened") << HostAnswer {HostAnswer::value, false} << refused;
        QTest::addRow("true as text") << HostAnswer {HostAnswer::value, "true"} << refused;
        QTest::addRow("no value") << HostAnswer {HostAnswer::value, Json()} << refused;
        QTest::addRow("error reply") << HostAnswer {HostAnswer::error, {}} << "host";
        QTest::addRow("host fails") << HostAnswer {HostAnswer::throws, {}} << "host";
        QTest::addRow("method not implemented") << HostAnswer {HostAnswer::notImplemented, {}} << "host";
        QTest::addRow("no host handler") << HostAnswer {HostAnswer::absent, {}} << "host";
    }

    void permissionSettings()
    {
        QFETCH(HostAnswer, answer);
        QFETCH(QString, installerOutcome);

        // Left empty for `absent`, so that nobody handles the channel.
        std::optional<RecordingHost> host;
        if (answer.kind != HostAnswer::absent) {
            host.emplace(QStringList {kOps});
            host->answer = [answer](const RecordingHost::Call &) -> MethodReply {
                switch (answer.kind) {
                case HostAnswer::error:
                    return MethodError {QStringLiteral("unavailable"), QStringLiteral("no settings"), Json()};
                case HostAnswer::throws:
                    throw std::runtime_error("host bug");
                case HostAnswer::notImplemented:
                    return MethodNotImplemented {};
                default:
                    return answer.reply;
                }
            };
        }

        // Asks the real installer directly first, because the controller shows both kinds of
        // failure as the same state and could not tell them apart.
        auto native = std::make_shared<NativeUpdateInstaller>();
        QCOMPARE(QCoro::waitFor(settingsOutcome(native)), installerOutcome);

        // Through the controller, stopped by an installer that needs the permission.
        auto installer = std::make_shared<RecordingInstaller>();
        // The install returns normally after its last report, yet must not become completed: a
        // request for the permission stands until it is resumed or replaced.
        installer->reports
            = {UpdateInstallState(UpdateInstallPhase::downloading, 100, 100), kAskedForPermission};
        installer->settings = native;
        UpdateInstallController controller(installer);
        PhaseLog log(controller);
        waitForFuture(controller.startInstall(release()));
        QCOMPARE(log.text(), QStringLiteral("downloading permissionRequired"));
        QVERIFY(controller.isWaitingFor(release()));
        QVERIFY(!controller.busy());

        // Removes the call made by the direct attempt above, so that exactly one call through the
        // controller is checked.
        if (host)
            host->clearCalls();
        waitForFuture(controller.openInstallPermissionSettings());
        if (host)
            QCOMPARE(host->methods(kOps), QStringList {QStringLiteral("openInstallPermissionSettings")});
        QCOMPARE(controller.state(),
            installerOutcome.isEmpty() ? kAskedForPermission : UpdateInstallState::permissionFailure());
        // A failed attempt to open the settings does not give up the release; the student can
        // still grant the permission and resume.
        QVERIFY(controller.isWaitingFor(release()));
    }

    void permissionSettingsOnlyWhileWaiting()
    {
        RecordingHost host({kOps});
        // A refusal would turn the state into the permission failure, so a call that slipped
        // through would show in the state as well as in the count.
        host.answer = [](const RecordingHost::Call &) -> MethodReply { return false; };
        auto installer = std::make_shared<RecordingInstaller>();
        installer->settings = std::make_shared<NativeUpdateInstaller>();
        UpdateInstallController controller(installer);

        // Asked once while idle and once after a completed install. Neither waits for the
        // permission, so the host is not called.
        waitForFuture(controller.openInstallPermissionSettings());
        waitForFuture(controller.startInstall(release()));
        waitForFuture(controller.openInstallPermissionSettings());
        QCOMPARE(host.calls().size(), 0);
        QCOMPARE(controller.state(), UpdateInstallState::completed());

        // The host's refusal arrives after the student cancelled: idle stays.
        installer->reports = {kAskedForPermission};
        waitForFuture(controller.startInstall(release()));
        host.holdReplies();
        const Completion open = controller.openInstallPermissionSettings();
        // Runs the event loop until the host has the call. Cancelling earlier could end the
        // attempt before the host was asked, and the late refusal would go untested.
        QTRY_COMPARE(host.calls().size(), 1);
        controller.cancel();
        host.releaseReplies();
        waitForFuture(open);
        QCOMPARE(controller.state(), UpdateInstallState::idle());
    }

    void resumeAfterPermission_data()
    {
        // An empty checksum stands for a release without one, and an empty `targetId` for no
        // release offered. `waits` decides whether the first install stops for the permission or
        // completes.
        QTest::addColumn<bool>("waits");
        QTest::addColumn<QString>("waitingSha");
        QTest::addColumn<QString>("targetId");
        QTest::addColumn<QString>("targetSha");
        QTest::addColumn<bool>("retried");
        QTest::addColumn<UpdateInstallPhase>("phase");

        const auto waiting = UpdateInstallPhase::permissionRequired;
        const auto idle = UpdateInstallPhase::idle;
        // The retried install asks for the permission again, so the phase after a retry is the
        // waiting one, not completed.
        QTest::addRow("same release") << true << "aa"
                                      << "r1"
                                      << "aa" << true << waiting;
        QTest::addRow("same release without checksums") << true << ""
                                                        << "r1"
                                                        << "" << true << waiting;
        // The id alone is not enough: with another checksum it is a different build, and the
        // waiting install is given up. The next row shows that a checksum missing on one side
        // differs too.
        QTest::addRow("same id, other checksum") << true << "aa"
                                                 << "r1"
                                                 << "bb" << false << idle;
        QTest::addRow("checksum on one side only") << true << ""
                                                   << "r1"
                                                   << "aa" << false << idle;
        QTest::addRow("other release") << true << "aa"
                                       << "r2"
                                       << "aa" << false << idle;
        QTest::addRow("no release offered any more") << true << "aa"
                                                     << ""
                                                     << "" << false << idle;
        // With nothing waiting, resuming must leave the completed state alone and not call cancel.
        QTest::addRow("nothing waits") << false << "aa"
                                       << ""
                                       << "" << false << UpdateInstallPhase::completed;
    }

    void resumeAfterPermission()
    {
        QFETCH(bool, waits);
        QFETCH(QString, waitingSha);
        QFETCH(QString, targetId);
        QFETCH(QString, targetSha);
        QFETCH(bool, retried);
        QFETCH(UpdateInstallPhase, phase);

        auto installer = std::make_shared<RecordingInstaller>();
        if (waits)
            installer->reports = {kAskedForPermission};
        UpdateInstallController controller(installer);
        const ReleaseArtifact waiting = release(QStringLiteral("r1"), waitingSha);
        waitForFuture(controller.startInstall(waiting));

        std::optional<ReleaseArtifact> target;
        // The target has another download address on purpose. It still matches by id and checksum,
        // and the comparison of the last install shows that the retry uses the release kept from
        // the first start, not the one passed in.
        if (!targetId.isEmpty())
            target = release(targetId, targetSha, QStringLiteral("ios"),
                QStringLiteral("https://other.example.com/app.ipa"));
        waitForFuture(controller.resumeAfterPermission(target));

        QCOMPARE(installer->installs.size(), retried ? 2 : 1);
        QCOMPARE(installer->installs.last(), waiting);
        // Only a waiting install whose release no longer matches is cancelled; a retry or an idle
        // resume leaves the count at 0.
        QCOMPARE(installer->cancels, waits && !retried ? 1 : 0);
        QCOMPARE(controller.phase(), phase);
        QCOMPARE(controller.isWaitingFor(waiting), phase == UpdateInstallPhase::permissionRequired);
    }

    void aNewInstallForgetsTheWaitingRelease()
    {
        auto installer = std::make_shared<RecordingInstaller>();
        installer->reports = {kAskedForPermission};
        UpdateInstallController controller(installer);
        waitForFuture(controller.startInstall(release(QStringLiteral("r1"))));
        QVERIFY(controller.isWaitingFor(release(QStringLiteral("r1"))));

        installer->reports.clear();
        waitForFuture(controller.startInstall(release(QStringLiteral("r2"))));
        QCOMPARE(controller.state(), UpdateInstallState::completed());
        QVERIFY(!controller.isWaitingFor(release(QStringLiteral("r1"))));
        // Nothing waits any more, so this does nothing. The two installs are r1 and r2; a third
        // would be a retry of the forgotten r1.
        waitForFuture(controller.retryPermission());
        QCOMPARE(installer->installs.size(), 2);
    }
};

QIHE_TEST_GUILESS_MAIN(TestUpdateInstall)
#include "tst_update_install.moc"
