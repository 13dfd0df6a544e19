// The update sheet and the forced-update page: the install texts of each (worded differently on
// purpose), the sheet's close rules while an install runs, its manual check and prompt modes, the
// ignore button, the page's texts with and without a release, and the guide and copy actions.

#include "core/async/detached.h"
#include "core/network/v2_failure.h"
#include "features/ops/presentation/forced_update_model.h"
#include "features/ops/presentation/update_sheet_model.h"
#include "ops_fixture.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace qihe;
using namespace qihe::ops;
using namespace qihe::testing;

// Checks the texts, buttons and signals of the update sheet and the forced-update page. The
// functions that turn an install state into a view are compared side by side; most other cases
// start an OpsFixture with a served decision, build a model over its controller and call what a
// view would call. The controller owns the install state, so the sheet and the page see the same
// one, and a case can bring it about without going through either. Held repository calls and held
// installs keep an operation in flight while it is looked at. The metatype declarations let the
// install types be table columns.
Q_DECLARE_METATYPE(qihe::ops::UpdateInstallState)
Q_DECLARE_METATYPE(qihe::ops::UpdateInstallPhase)

namespace {

const QString kGuide = QStringLiteral("https://guide.example.com/ios");

// Starts from the fixture's build 12, the one later expected as "v1.1.0 (12)" and "ios-12", and
// overwrites four fields even when an argument is left out. A bare release therefore has no size,
// title, changelog or guide, whatever the fixture puts there.
ReleaseArtifact releaseWith(std::optional<qint64> fileSize = std::nullopt, QString title = QString(),
    QString changelog = QString(), std::optional<QString> guideUrl = std::nullopt)
{
    ReleaseArtifact::Fields fields = releaseFields(12);
    fields.fileSize = fileSize;
    fields.title = std::move(title);
    fields.changelog = std::move(changelog);
    fields.guideUrl = std::move(guideUrl);
    return ReleaseArtifact(std::move(fields));
}

// The guide both screens fall back to when the release has none of its own.
OpsConfig configWithGuide()
{
    OpsLinks::Fields links;
    links.iosInstallGuide = kGuide;
    OpsConfig::Fields fields;
    fields.links = OpsLinks(links);
    return OpsConfig(std::move(fields));
}

// Puts the decision and the configured guide into one served state. It has to be passed to start
// before a model is built, since a prompt reads the decision when it opens.
Served offering(UpdatePolicy policy, const ReleaseArtifact &release = releaseWith())
{
    Served served;
    served.update = decisionOf(policy, release);
    served.config = configWithGuide();
    return served;
}

// A total of 0 stands for an unknown size: the state then has no share to show.
UpdateInstallState downloading(qint64 received, qint64 total)
{
    return UpdateInstallState(UpdateInstallPhase::downloading, received, total);
}

// Brings the install controller to `phase` with an install of `release`.
void reachPhase(OpsFixture &f, UpdateInstallPhase phase, const ReleaseArtifact &release)
{
    // Settled phases are reached by an install that runs to its end and is waited for below the
    // switch. The busy phases return early, because an install held in one of them has no end to
    // wait for yet.
    switch (phase) {
    case UpdateInstallPhase::idle:
        return;
    case UpdateInstallPhase::completed:
        // The fake reports only installing; completed is what the controller makes of an install
        // that ends without a failure.
        f.installer->states = {UpdateInstallState::installing()};
        break;
    case UpdateInstallPhase::failed:
        f.installer->failure = QStringLiteral("更新包与当前平台不匹配");
        break;
    case UpdateInstallPhase::permissionRequired:
        f.installer->states = {UpdateInstallState(UpdateInstallPhase::permissionRequired)};
        break;
    case UpdateInstallPhase::downloading:
    case UpdateInstallPhase::verifying:
    case UpdateInstallPhase::installing:
        f.holdInstallAt({UpdateInstallState(phase)}, release);
        QCOMPARE(f.ops->installController()->phase(), phase);
        return;
    }
    // The phase is compared only after the install's future has finished, when it no longer
    // changes.
    waitForFuture(f.ops->installController()->startInstall(release));
    QCOMPARE(f.ops->installController()->phase(), phase);
}

} // namespace

class TestUpdateScreens : public QObject
{
    Q_OBJECT

private slots:
    // The same install state on the sheet and on the page, side by side. Sheet texts: title,
    // message, loading label. Page texts: the same, then the progress line and the byte line.
    void installTexts_data()
    {
        QTest::addColumn<UpdateInstallState>("state");
        QTest::addColumn<int>("box");
        QTest::addColumn<QStringList>("sheet");
        QTest::addColumn<QStringList>("page");

        // Takes the box as an enum and stores it as an int, so InstallBox needs no metatype. The
        // lists have a fixed order, three texts for the sheet and five for the page, and
        // installTexts rebuilds them in the same order.
        const auto row = [](const char *name, const UpdateInstallState &state, InstallBox box,
                             const QStringList &sheet, const QStringList &page) {
            QTest::addRow("%s", name) << state << int(box) << sheet << page;
        };
        const QString linkFailure = QStringLiteral("无法打开安装链接，请复制链接后用浏览器打开");
        const QString settingsFailure = QStringLiteral("无法打开安装权限设置，请在系统设置中允许安装后重试");

        // The states without a box: only installing has a loading label, and the two screens word
        // it differently.
        row("idle", UpdateInstallState::idle(), InstallBox::None, {"", "", ""}, {"", "", "", "", ""});
        row("installing", UpdateInstallState::installing(), InstallBox::None, {"", "", "正在调起安装…"},
            {"", "", "正在调起安装器…", "", ""});
        row("completed", UpdateInstallState::completed(), InstallBox::None, {"", "", ""},
            {"", "", "", "", ""});
        // A message carried by the state is shown as it is on both screens; each screen's own
        // sentence is used only when there is none. The title belongs to the screen in both cases.
        row("failed with the installer's message", UpdateInstallState::failed(linkFailure, true),
            InstallBox::Failed, {"更新失败", linkFailure, ""}, {"更新未能完成", linkFailure, "", "", ""});
        row("failed without a message", UpdateInstallState(UpdateInstallPhase::failed), InstallBox::Failed,
            {"更新失败", "下载或校验失败，可重试或改用浏览器下载。", ""},
            {"更新未能完成", "下载或校验安装包失败，请重试或改用浏览器下载。", "", "", ""});
        row("permission required", UpdateInstallState(UpdateInstallPhase::permissionRequired),
            InstallBox::PermissionRequired, {"需要安装权限", "请允许栖禾Duvu 安装未知应用后重试。", ""},
            {"需要允许安装未知应用", "请在系统设置中授权栖禾Duvu 安装应用，返回后再次点击即可安装。", "", "",
                ""});
        // The state's message replaces the request for permission, while the title and the box
        // stay, so the user can try the settings again.
        row("settings could not be opened", UpdateInstallState::permissionFailure(),
            InstallBox::PermissionRequired, {"需要安装权限", settingsFailure, ""},
            {"需要允许安装未知应用", settingsFailure, "", "", ""});
        // Without a total there is no percentage and no byte line. The page's progress line keeps
        // the space before the missing number, and that space is part of the expected text.
        row("downloading, size unknown", downloading(4096, 0), InstallBox::Progress, {"", "", "正在下载…"},
            {"", "", "正在下载更新…", "正在下载安装包 ", ""});
        // 524288 / 2097152 is 0.25, hence 25%. The byte line picks a unit for each number: 524288
        // / 1024 is 512.0 KB and 2097152 / 1048576 is 2.00 MB.
        row("downloading a quarter", downloading(524288, 2097152), InstallBox::Progress,
            {"", "", "正在下载 25%…"}, {"", "", "正在下载更新…", "正在下载安装包 25%", "512.0 KB / 2.00 MB"});
        // 1 / 200 is half a percent and rounds to 1%. Both numbers are below 1024, so the page
        // writes whole bytes.
        row("downloading, half a percent rounds up", downloading(1, 200), InstallBox::Progress,
            {"", "", "正在下载 1%…"}, {"", "", "正在下载更新…", "正在下载安装包 1%", "1 B / 200 B"});
        // All bytes have arrived, yet no 100% is shown: the text about checking takes the place of
        // the percentage, and only the byte line stays.
        row("verifying", UpdateInstallState(UpdateInstallPhase::verifying, 2097152, 2097152),
            InstallBox::Progress, {"", "", "正在校验安装包…"},
            {"", "", "正在校验安装包…", "正在校验 SHA-256 完整性…", "2.00 MB / 2.00 MB"});
    }

    void installTexts()
    {
        QFETCH(UpdateInstallState, state);
        QFETCH(int, box);
        QFETCH(QStringList, sheet);
        QFETCH(QStringList, page);
        const bool permission = box == int(InstallBox::PermissionRequired);

        const InstallView onSheet = updateSheetInstallView(state);
        QCOMPARE(int(onSheet.box), box);
        QCOMPARE((QStringList {onSheet.title, onSheet.message, onSheet.loadingLabel}), sheet);
        // Only the permission box has an action button; in each other box the label has to be
        // empty.
        QCOMPARE(onSheet.actionLabel, permission ? QStringLiteral("去设置") : QString());

        const InstallView onPage = forcedUpdateInstallView(state);
        QCOMPARE(int(onPage.box), box);
        QCOMPARE((QStringList {onPage.title, onPage.message, onPage.loadingLabel, onPage.progressText,
                     onPage.bytesText}),
            page);
        QCOMPARE(onPage.actionLabel, permission ? QStringLiteral("前往系统设置") : QString());
        // The page offers to cancel while downloading only. Verifying shows the same progress box
        // but has no cancel.
        QCOMPARE(onPage.showCancel, state.phase() == UpdateInstallPhase::downloading);

        // The bar: the share while it is known, else indeterminate; always indeterminate while
        // verifying.
        if (box == int(InstallBox::Progress)) {
            // The share is optional, and the flag covers its absence, so the dereferences below
            // run only when there is a value.
            const bool indeterminate = !state.progress() || state.phase() == UpdateInstallPhase::verifying;
            QCOMPARE(onSheet.indeterminate, indeterminate);
            QCOMPARE(onPage.indeterminate, indeterminate);
            if (!indeterminate) {
                QCOMPARE(onSheet.progress, *state.progress());
                QCOMPARE(onPage.progress, *state.progress());
            }
        }
    }

    // No way out of the sheet while the install is busy; the install and ignore buttons wait.
    void sheetCloseRules_data()
    {
        QTest::addColumn<UpdateInstallPhase>("phase");
        QTest::addColumn<bool>("canClose");

        // Busy means downloading, verifying or installing. Waiting for a permission is not busy,
        // so the user can leave the sheet then.
        QTest::addRow("idle") << UpdateInstallPhase::idle << true;
        QTest::addRow("downloading") << UpdateInstallPhase::downloading << false;
        QTest::addRow("verifying") << UpdateInstallPhase::verifying << false;
        QTest::addRow("installing") << UpdateInstallPhase::installing << false;
        QTest::addRow("permission required") << UpdateInstallPhase::permissionRequired << true;
        QTest::addRow("completed") << UpdateInstallPhase::completed << true;
        QTest::addRow("failed") << UpdateInstallPhase::failed << true;
    }

    void sheetCloseRules()
    {
        QFETCH(UpdateInstallPhase, phase);
        QFETCH(bool, canClose);

        OpsFixture f;
        f.start(offering(UpdatePolicy::optional));
        // False opens the sheet as a prompt over the decision the controller already has; true,
        // used further down, makes it a manual check. The sheet is built before the phase is
        // reached, so it has to follow the controller's changes.
        UpdateSheetModel sheet(f.ops.get(), false);
        QSignalSpy closes(&sheet, &UpdateSheetModel::closeRequested);
        reachPhase(f, phase, releaseWith());

        QCOMPARE(sheet.canClose(), canClose);
        QCOMPARE(sheet.installBusy(), !canClose);
        // close() reports whether it was allowed, and the signal count has to agree: one request
        // when it was, none when it was refused.
        QCOMPARE(sheet.close(), canClose);
        QCOMPARE(closes.size(), canClose ? 1 : 0);

        // Counted after reachPhase, because getting to most phases has already started an install
        // of its own.
        const int installs = int(f.installer->installs.size());
        sheet.install();
        sheet.ignore();
        drainEvents();
        // In the phases that can be closed the two calls may act, so only the busy phases have an
        // expectation here.
        if (!canClose) {
            QCOMPARE(f.installer->installs.size(), installs);
            QCOMPARE(f.repository->count("saveIgnoredBuild"), 0);
            QCOMPARE(closes.size(), 0);
        }
    }

    void manualCheckFailsAndRetries_data()
    {
        QTest::addColumn<bool>("backendWords");
        QTest::addColumn<QString>("message");
        QTest::addRow("backend message") << true << "服务暂时不可用";
        QTest::addRow("any other failure") << false << "检查更新失败，请稍后重试";
    }

    void manualCheckFailsAndRetries()
    {
        QFETCH(bool, backendWords);
        QFETCH(QString, message);

        OpsFixture f;
        f.start(Served {});
        f.repository->onCheckUpdate = [backendWords](const AppIdentity &) -> UpdateDecision {
            // The message of a V2Failure is shown to the user as it is. Any other exception is
            // replaced by the sheet's general sentence, so "socket closed" does not reach the
            // screen.
            if (backendWords)
                throw network::V2Failure(
                    503, QStringLiteral("unavailable"), QStringLiteral("服务暂时不可用"));
            throw std::runtime_error("socket closed");
        };
        UpdateSheetModel sheet(f.ops.get(), true);
        QCOMPARE(sheet.title(), QStringLiteral("检查更新"));
        // The check starts with the sheet, without a call from here, and Checking is visible
        // before the event loop runs.
        QCOMPARE(sheet.content(), UpdateSheetModel::Content::Checking);
        QTRY_COMPARE(sheet.content(), UpdateSheetModel::Content::CheckFailed);
        QCOMPARE(sheet.checkFailedMessage(), message);

        // The answer is replaced before the retry, so the same sheet goes from failure to a
        // release.
        f.repository->onCheckUpdate
            = [](const AppIdentity &) { return decisionOf(UpdatePolicy::optional, releaseWith()); };
        sheet.retry();
        QCOMPARE(sheet.content(), UpdateSheetModel::Content::Checking);
        QTRY_COMPARE(sheet.content(), UpdateSheetModel::Content::Release);
        // One check from opening the sheet and one from the retry.
        QCOMPARE(f.repository->count("checkUpdate"), 2);
        // Manual mode never offers to ignore.
        QVERIFY(!sheet.showIgnore());
    }

    void manualCheckOnNewestBuild()
    {
        OpsFixture f;
        f.start(offering(UpdatePolicy::optional));
        // An empty decision means there is nothing newer. The bootstrap did offer a release, so
        // UpToDate shows that a manual check goes by its own answer and not by the earlier
        // decision.
        f.repository->onCheckUpdate = [](const AppIdentity &) { return UpdateDecision(); };
        UpdateSheetModel sheet(f.ops.get(), true);
        QTRY_COMPARE(sheet.content(), UpdateSheetModel::Content::UpToDate);
        QCOMPARE(sheet.currentVersion(), QStringLiteral("当前版本 v1.0.2 (9)"));
    }

    void promptModeOffersIgnoreOnlyForOptional_data()
    {
        QTest::addColumn<UpdatePolicy>("policy");
        QTest::addColumn<bool>("ignore");
        QTest::addRow("optional") << UpdatePolicy::optional << true;
        QTest::addRow("force") << UpdatePolicy::force << false;
    }

    void promptModeOffersIgnoreOnlyForOptional()
    {
        QFETCH(UpdatePolicy, policy);
        QFETCH(bool, ignore);
        OpsFixture f;
        f.start(offering(policy));
        UpdateSheetModel sheet(f.ops.get(), false);
        QCOMPARE(sheet.title(), QStringLiteral("发现新版本"));
        QCOMPARE(sheet.content(), UpdateSheetModel::Content::Release);
        QCOMPARE(sheet.showIgnore(), ignore);
        // The prompt has its release at once and asks the backend for nothing.
        QCOMPARE(f.repository->count("checkUpdate"), 0);
    }

    // The prompt shows the decision of the moment it opened, whatever a later check finds.
    void promptHoldsItsDecision()
    {
        OpsFixture f;
        f.start(offering(UpdatePolicy::optional));
        UpdateSheetModel sheet(f.ops.get(), false);
        f.repository->onCheckUpdate = [](const AppIdentity &) { return UpdateDecision(); };
        f.ops->checkUpdateManually();
        // Waits until the controller has dropped the release. Looking at the sheet earlier would
        // prove nothing, as the controller would still hold the old decision.
        QTRY_VERIFY(!f.ops->hasAvailableUpdate());
        QCOMPARE(sheet.content(), UpdateSheetModel::Content::Release);
        QCOMPARE(sheet.versionPill(), QStringLiteral("v1.1.0 (12)"));
    }

    // The release on the sheet (title, size line, changelog) and on the page (the same three).
    void releaseTexts_data()
    {
        QTest::addColumn<ReleaseArtifact>("release");
        QTest::addColumn<QStringList>("sheet");
        QTest::addColumn<QStringList>("page");

        const QString sheetNotes = QStringLiteral("包含常规体验优化与问题修复。");
        const QString pageNotes
            = QStringLiteral("本次更新包含重要的接口兼容性或安全修复，升级后即可继续正常使用。");
        const QString pageTitle = QStringLiteral("需要更新后继续使用");
        // Without a title the sheet falls back to the version and the page to a fixed sentence;
        // each has its own default changelog.
        QTest::addRow("bare release") << releaseWith() << QStringList {"v1.1.0", "", sheetNotes}
                                      << QStringList {pageTitle, "", pageNotes};
        // A size of 0 is treated like an unknown one: the size line is empty and not "0 B" or "0.0
        // KB".
        QTest::addRow("zero size") << releaseWith(0) << QStringList {"v1.1.0", "", sheetNotes}
                                   << QStringList {pageTitle, "", pageNotes};
        QTest::addRow("full release") << releaseWith(1048576, "课表修复版", "修复课表显示")
                                      << QStringList {"课表修复版", "安装包大小 1.00 MB", "修复课表显示"}
                                      << QStringList {"课表修复版", "1.00 MB", "修复课表显示"};
        // 900 / 1024 is 0.88, which the sheet writes as 0.9 KB, while the page stays with bytes
        // below 1024.
        QTest::addRow("small package")
            << releaseWith(900, "小更新") << QStringList {"小更新", "安装包大小 0.9 KB", sheetNotes}
            << QStringList {"小更新", "900 B", pageNotes};
    }

    void releaseTexts()
    {
        QFETCH(ReleaseArtifact, release);
        QFETCH(QStringList, sheet);
        QFETCH(QStringList, page);

        OpsFixture f;
        // One forced decision serves both models: the sheet shows a forced release as well, and
        // the page needs one to have a target.
        f.start(offering(UpdatePolicy::force, release));
        UpdateSheetModel onSheet(f.ops.get(), false);
        QCOMPARE((QStringList {onSheet.releaseTitle(), onSheet.sizeText(), onSheet.changelog()}), sheet);
        QCOMPARE(onSheet.versionPill(), QStringLiteral("v1.1.0 (12)"));

        ForcedUpdateModel onPage(f.ops.get());
        QVERIFY(onPage.hasTarget());
        QCOMPARE((QStringList {onPage.title(), onPage.sizeText(), onPage.changelog()}), page);
        QCOMPARE(onPage.versionLine(), QStringLiteral("当前 v1.0.2 (9) · 最新 v1.1.0 (12)"));
    }

    void ignoreStoresTheBuildThenCloses()
    {
        OpsFixture f;
        f.start(offering(UpdatePolicy::optional));
        UpdateSheetModel sheet(f.ops.get(), false);
        QSignalSpy closes(&sheet, &UpdateSheetModel::closeRequested);
        // The save is held so that the second call arrives while the first is still pending. Only
        // one save may be made, and the sheet may not ask to close before it is stored.
        f.repository->hold(QStringLiteral("saveIgnoredBuild"));
        sheet.ignore();
        sheet.ignore();
        QTRY_COMPARE(f.repository->count("saveIgnoredBuild"), 1);
        QCOMPARE(closes.size(), 0);
        f.repository->release(QStringLiteral("saveIgnoredBuild"));
        QTRY_COMPARE(closes.size(), 1);
        QCOMPARE(f.ops->ignoredBuild(), std::optional<qint64>(12));
        // Lets late events through and counts again, since a second close request would come only
        // after the first had been seen.
        drainEvents();
        QCOMPARE(closes.size(), 1);
    }

    void ignoreThatCannotBeStoredKeepsTheSheet()
    {
        std::exception_ptr reported;
        // The failed save reaches no caller here, so the test sees it through the hook for errors
        // of detached work. The hook that was there is kept and put back at the end, because this
        // one writes to a local variable.
        const async::ErrorHook previous
            = async::installDetachedErrorHook([&reported](std::exception_ptr error) { reported = error; });
        OpsFixture f;
        f.start(offering(UpdatePolicy::optional));
        // Each save fails from here on; the callback is set after start so that only the ignore is
        // affected.
        f.repository->onSave
            = [](const QString &, const Json &) { throw std::runtime_error("keychain locked"); };
        UpdateSheetModel sheet(f.ops.get(), false);
        QSignalSpy closes(&sheet, &UpdateSheetModel::closeRequested);
        sheet.ignore();
        // The error has to be waited for first: before the save has failed, a count of zero close
        // requests would hold in any case.
        QTRY_VERIFY(reported);
        QCOMPARE(closes.size(), 0);
        async::installDetachedErrorHook(previous);
    }

    void pageWithoutRelease()
    {
        OpsFixture f;
        f.start(Served {});
        ForcedUpdateModel page(f.ops.get());
        QVERIFY(!page.hasTarget());
        // The page cannot be left even when no release is known.
        QVERIFY(!page.canPop());
        QCOMPARE(page.title(), QStringLiteral("需要更新后继续使用"));
        QCOMPARE(page.versionLine(), QStringLiteral("当前版本 v1.0.2 (9) 已不再兼容"));
        QCOMPARE(page.sizeText(), QString());
        QVERIFY(!page.primaryEnabled());
        // Called directly, past the disabled button: without a target the call itself has to do
        // nothing.
        page.install();
        drainEvents();
        QVERIFY(f.installer->installs.isEmpty());
    }

    void pageFailedInstallCanBeTriedAgain()
    {
        OpsFixture f;
        f.start(offering(UpdatePolicy::force));
        ForcedUpdateModel page(f.ops.get());
        QSignalSpy changed(&page, &ForcedUpdateModel::changed);
        f.installer->failure = QStringLiteral("无法打开安装链接，请复制链接后用浏览器打开");
        page.install();
        // The failure arrives through the controller, so it is waited for. Afterwards the primary
        // button has to be enabled again, or the user would be stuck on a page that cannot be
        // left.
        QTRY_COMPARE(page.installBox(), InstallBox::Failed);
        QVERIFY(changed.size() > 0);
        QCOMPARE(page.installTitle(), QStringLiteral("更新未能完成"));
        QCOMPARE(page.installMessage(), QStringLiteral("无法打开安装链接，请复制链接后用浏览器打开"));
        QVERIFY(page.primaryEnabled());

        // The fake fails as long as this is set, so it is cleared before the second install.
        f.installer->failure.reset();
        // Starts the second install at the controller and not through the page, which has to pick
        // up the download all the same.
        f.holdInstallAt({downloading(1, 4)}, releaseWith());
        QVERIFY(!page.primaryEnabled());
        QCOMPARE(page.primaryLoadingLabel(), QStringLiteral("正在下载更新…"));
        page.cancelInstall();
        // Compared without waiting: cancelling takes the box away at once and frees the primary
        // button.
        QCOMPARE(page.installBox(), InstallBox::None);
        QVERIFY(page.primaryEnabled());
        // The failed install and the held one; cancelling starts no other.
        QCOMPARE(f.installer->installs.size(), 2);
    }

    // A forced decision kept on the device while the backend is unreachable: the page shows it,
    // and re-checking keeps it when the refresh fails.
    void pageRecheckWhileBackendIsDown()
    {
        OpsFixture f;
        // The title differs from the page's default, so seeing it proves that the stored release
        // is the one shown.
        const UpdateDecision forced = decisionOf(UpdatePolicy::force, releaseWith(std::nullopt, "安全更新"));
        f.repository->onRestore = [forced](const AppIdentity &) {
            OpsBootstrap::Fields fields;
            fields.update = forced;
            return OpsState(OpsBootstrap(std::move(fields)), {});
        };
        // The backend fails from the start, so the restored state is the only source of the
        // decision.
        f.repository->onBootstrap
            = [](const AppIdentity &) -> OpsBootstrap { throw std::runtime_error("backend unreachable"); };
        waitForFuture(f.ops->start());
        ForcedUpdateModel page(f.ops.get());
        QCOMPARE(page.title(), QStringLiteral("安全更新"));
        QCOMPARE(page.recheckLabel(), QStringLiteral("重新检查更新状态"));
        QVERIFY(page.recheckEnabled());

        // Held so that the label and the disabled button can be seen while the check runs.
        f.repository->hold(QStringLiteral("bootstrap"));
        page.recheck();
        QTRY_VERIFY(!page.recheckEnabled());
        QCOMPARE(page.recheckLabel(), QStringLiteral("正在复检…"));
        f.repository->release(QStringLiteral("bootstrap"));
        QTRY_VERIFY(page.recheckEnabled());
        // One call from start and one from the re-check. Both failed, and the block and the title
        // are still those of the restored decision.
        QCOMPARE(f.repository->count("bootstrap"), 2);
        QVERIFY(f.ops->isBlockedByForceUpdate());
        QCOMPARE(page.title(), QStringLiteral("安全更新"));
    }

    void installStartsTheOfferedRelease()
    {
        OpsFixture f;
        f.start(offering(UpdatePolicy::optional));
        UpdateSheetModel sheet(f.ops.get(), false);
        sheet.install();
        // The phase is waited for because the install goes on after the call returns.
        QTRY_COMPARE(f.ops->installController()->phase(), UpdateInstallPhase::completed);
        QCOMPARE(f.installer->installs, QStringList {"ios-12"});
    }

    // The guide opens the release's own page, else the configured one, through the allow-listed
    // opener; a refused link changes nothing and says nothing.
    void guideLinks_data()
    {
        QTest::addColumn<std::optional<QString>>("guideUrl");
        QTest::addColumn<bool>("openerAnswers");
        QTest::addColumn<QString>("opened");

        const std::optional<QString> own(QStringLiteral("https://a.example/guide"));
        QTest::addRow("release's guide") << own << true << "https://a.example/guide";
        QTest::addRow("configured guide") << std::optional<QString>() << true << kGuide;
        // An empty string counts as no guide, so the configured one is opened.
        QTest::addRow("empty guide") << std::optional<QString>(QString()) << true << kGuide;
        // The opener is asked and answers no, so the address is still recorded as opened.
        QTest::addRow("refused by the platform") << own << false << "https://a.example/guide";
        // A scheme other than the web's is stopped before the opener is asked, so nothing is
        // recorded. It does not fall back to the configured guide either.
        QTest::addRow("not a web link")
            << std::optional<QString>(QStringLiteral("itms-services://?action=x")) << true << "";
    }

    void guideLinks()
    {
        QFETCH(std::optional<QString>, guideUrl);
        QFETCH(bool, openerAnswers);
        QFETCH(QString, opened);

        OpsFixture f;
        f.links.answer = openerAnswers;
        f.start(offering(UpdatePolicy::force, releaseWith(std::nullopt, QString(), QString(), guideUrl)));
        UpdateSheetModel sheet(f.ops.get(), false);
        ForcedUpdateModel page(f.ops.get());
        QSignalSpy sheetMessages(&sheet, &UpdateSheetModel::messageRequested);
        QSignalSpy pageMessages(&page, &ForcedUpdateModel::messageRequested);

        sheet.openGuide();
        page.openGuide();
        // Two equal entries, one from the sheet and one from the page, or none at all when the
        // link is stopped.
        const QList<QUrl> expected
            = opened.isEmpty() ? QList<QUrl>() : QList<QUrl> {QUrl(opened), QUrl(opened)};
        QCOMPARE(f.links.opened, expected);
        QCOMPARE(sheetMessages.size(), 0);
        QCOMPARE(pageMessages.size(), 0);
        // A link that could not be opened must not show up as a failed install.
        QCOMPARE(f.ops->installController()->phase(), UpdateInstallPhase::idle);
    }

    void copyLinkPutsDownloadAddressOnClipboard()
    {
        OpsFixture f;
        f.start(offering(UpdatePolicy::force));
        UpdateSheetModel sheet(f.ops.get(), false);
        ForcedUpdateModel page(f.ops.get());
        QSignalSpy sheetMessages(&sheet, &UpdateSheetModel::messageRequested);
        QSignalSpy pageMessages(&page, &ForcedUpdateModel::messageRequested);

        // Cleared before each copy, so that the page's check cannot pass on what the sheet left
        // there.
        QGuiApplication::clipboard()->clear();
        sheet.copyLink();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://dl.example.com/app.ipa"));
        QGuiApplication::clipboard()->clear();
        page.copyLink();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://dl.example.com/app.ipa"));
        // Both screens ask for the same message, once each, with the same text and the same second
        // argument.
        for (const QSignalSpy *spy : {&sheetMessages, &pageMessages}) {
            QCOMPARE(spy->size(), 1);
            QCOMPARE(spy->first().at(0).toString(), QStringLiteral("已复制安装包链接"));
            QCOMPARE(spy->first().at(1).toInt(), 4000);
        }
        // Copying must not open the link as well.
        QVERIFY(f.links.opened.isEmpty());
    }

    void permissionActionsReachTheInstaller()
    {
        OpsFixture f;
        f.start(offering(UpdatePolicy::force));
        // The phase is reached before the models exist, so they start on a controller that already
        // waits for the permission.
        reachPhase(f, UpdateInstallPhase::permissionRequired, releaseWith());
        UpdateSheetModel sheet(f.ops.get(), false);
        ForcedUpdateModel page(f.ops.get());
        sheet.openPermissionSettings();
        page.openPermissionSettings();
        // One opening for each model, as both go to the same installer; the calls may arrive
        // later, hence the wait.
        QTRY_COMPARE(f.installer->permissionOpens, 2);
    }
};

// The clipboard case needs a QGuiApplication instance, so the main used here has to provide one.
QIHE_TEST_MAIN(TestUpdateScreens)
#include "tst_update_screens.moc"
