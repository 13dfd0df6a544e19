// The password-reset page's model over the real controller: the bodies and their slides through a
// whole flow, what entering a step empties, the error signal, the banner and countdown, the
// school's page, closing, and disposal.

#include "reset_fixture.h"
#include "shared/widgets/kit_enums.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::auth;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

using Op = PasswordResetOperation;
using Phase = PasswordResetPhase;
using Options = PasswordResetProgress::Options;

} // namespace

// Drives the page model through start, steps, outcomes and closing, with a scripted repository
// standing behind the real controller. Each slot builds its own ResetFixture, scripts replies per
// operation with answer or fail, acts through the page or controller, then lets settle or advance
// deliver the reply on fake time. What the page shows is read after that, and repo->operations()
// tells which requests really went out. A spy made after enter sees only what the step under test
// emits.
class TestPasswordResetPageModel final : public QObject
{
    Q_OBJECT

private slots:
    void aWholeFlowSlidesForwards()
    {
        ResetFixture f;
        PasswordResetPageModel &page = *f.page;
        // Nothing has been requested yet: an idle controller already shares the starting body, so
        // the loading panel is there from the first frame.
        QCOMPARE(page.bodyKey(), QStringLiteral("starting"));
        QVERIFY(page.panelShown());
        QCOMPARE(page.panel().key, QStringLiteral("reset.loading"));

        // Both lists are seeded with the state before the first change, so four body changes give
        // five entries.
        QStringList keys {page.bodyKey()};
        QList<int> directions {page.direction()};
        connect(&page, &PasswordResetPageModel::changed, this, [&] {
            // changed also fires when the body stays the same, as with the sendCode reply that
            // keeps verifyPending, so only a new key counts as a slide.
            if (keys.last() != page.bodyKey()) {
                keys << page.bodyKey();
                directions << page.direction();
            }
        });
        Options options = f.live();
        f.repo->answer(Op::start, PasswordResetProgress(Phase::identityPending, options));
        page.startIfIdle();
        f.settle();
        // The operations compared at the end hold a single start, which proves this second call
        // sent nothing.
        page.startIfIdle(); // a flow runs: nothing more
        QVERIFY(!page.panelShown());

        page.identity()->setName(QStringLiteral("林晓舟"));
        page.identity()->setIdentityNo(QStringLiteral("000000200401010000"));
        f.repo->answer(Op::identity, PasswordResetProgress(Phase::verifyPending, options));
        QVERIFY(page.identity()->submit());
        f.settle();

        // The same options object goes into the later replies too, so the sent method stays known
        // through verify and reset.
        options.sentMethod = QStringLiteral("mobile");
        f.repo->answer(Op::sendCode, PasswordResetProgress(Phase::verifyPending, options));
        QVERIFY(page.verify()->sendCode());
        f.settle();
        page.verify()->setCode(QStringLiteral("123456"));
        f.repo->answer(Op::verifyCode, PasswordResetProgress(Phase::resetPending, options));
        QVERIFY(page.verify()->submit());
        f.settle();

        page.password()->setNewPassword(QStringLiteral("new-pass-2025"));
        page.password()->setConfirmPassword(QStringLiteral("new-pass-2025"));
        f.repo->answer(Op::complete, PasswordResetProgress(Phase::completed, options));
        QVERIFY(page.password()->submit());
        f.settle();

        // Five operations but only four body changes: start, identity, verifyCode and complete
        // move the page on, sendCode does not.
        QCOMPARE(
            f.repo->operations(), (QStringList {"start", "identity", "sendCode", "verifyCode", "complete"}));
        QCOMPARE(keys, (QStringList {"starting", "identity", "verify", "reset", "completed"}));
        QCOMPARE(directions, (QList<int> {1, 1, 1, 1, 1}));
        QCOMPARE(page.panel().key, QStringLiteral("reset.completed"));

        // The completed view leaves with the trimmed account name, at once.
        QSignalSpy closed(&page, &PasswordResetPageModel::closed);
        page.runPanelAction(QStringLiteral("closeWithAccount"));
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed.at(0).at(0).toString(), QStringLiteral("2024010101"));
        // Still the five operations from before: a completed flow has nothing to abort, which is
        // why closed could fire without a settle.
        QCOMPARE(f.repo->operations().size(), 5);
        // closing stays set after closed has fired, and canClose stays false with it.
        QVERIFY(page.closing());
        QVERIFY(!page.canClose());
    }

    void aRestartSlidesBackwards()
    {
        ResetFixture f;
        f.enter(Phase::identityPending, f.live(30s));
        // The lifetime is 30 seconds and exactly 30 pass, so a flow counts as expired on reaching
        // its limit, not only beyond it.
        f.advance(30s); // the flow expires
        QCOMPARE(f.page->bodyKey(), QStringLiteral("expired"));
        // Expiry is an outcome, order 4, reached from identity, order 1, so it slides forwards
        // like a success.
        QCOMPARE(f.page->direction(), 1);
        QCOMPARE(f.page->panel().message, QStringLiteral("流程已过期，请重新开始"));

        f.repo->answer(Op::start, PasswordResetProgress(Phase::identityPending, f.live()));
        f.page->runPanelAction(QStringLiteral("start"));
        // Read before settle, while the start request is still out: going from order 4 to order 0
        // slides backwards. The reply then moves 0 to 1, forwards again, so the direction belongs
        // to the latest change alone.
        QCOMPARE(f.page->bodyKey(), QStringLiteral("starting"));
        QCOMPARE(f.page->direction(), -1);
        QVERIFY(f.page->panel().loading);
        f.settle();
        QCOMPARE(f.page->bodyKey(), QStringLiteral("identity"));
        QCOMPARE(f.page->direction(), 1);
    }

    void enteringAStepStartsItClean()
    {
        ResetFixture f;
        Options options = f.live();
        // This flow sends no code; the options carry the sent method from the beginning instead.
        options.sentMethod = QStringLiteral("mobile");
        f.enter(Phase::identityPending, options);
        PasswordResetPageModel &page = *f.page;
        page.identity()->setName(QStringLiteral("林晓舟"));
        page.identity()->setIdentityNo(QStringLiteral("1"));
        page.identity()->submit();
        // The reply may be scripted after submit because it is only delivered by settle; it must
        // be in place before that.
        f.repo->answer(Op::identity, PasswordResetProgress(Phase::verifyPending, options));
        f.settle();

        // Code and answer are both filled so that the later return to this step can show both
        // being emptied.
        page.verify()->setCode(QStringLiteral("123"));
        page.verify()->setAnswer(QStringLiteral("陈"));
        page.verify()->submit();
        f.repo->answer(Op::verifyCode, PasswordResetProgress(Phase::resetPending, options));
        f.settle();
        page.password()->setNewPassword(QStringLiteral("a"));
        page.password()->submit();
        // A single character with no confirmation is refused on submit, which leaves error marks
        // for the later re-entry to clear.
        QVERIFY(page.password()->showErrors());

        // The backend's view goes back a step: identity texts stay, the step's messages go.
        f.repo->answer(Op::status, PasswordResetProgress(Phase::identityPending, options));
        // A status reply can move the phase either way, so three queries in a row walk the page
        // back to identity and then forwards through verify and reset without submitting anything.
        f.controller->refreshStatus();
        f.settle();
        QCOMPARE(page.direction(), -1);
        QVERIFY(!page.identity()->showErrors());
        // Identity keeps its texts on re-entry and loses only its error marks, whereas the verify
        // and password steps lose their texts as well.
        QCOMPARE(page.identity()->name(), QStringLiteral("林晓舟"));

        f.repo->answer(Op::status, PasswordResetProgress(Phase::verifyPending, options));
        f.controller->refreshStatus();
        f.settle();
        QCOMPARE(page.verify()->code(), QString());
        QCOMPARE(page.verify()->answer(), QString());
        QVERIFY(!page.verify()->showErrors());

        // Typed while the verify step is showing, so emptying the password only when its step is
        // left would miss it; it has to be emptied on entry.
        page.password()->setNewPassword(QStringLiteral("left over"));
        f.repo->answer(Op::status, PasswordResetProgress(Phase::resetPending, options));
        f.controller->refreshStatus();
        f.settle();
        QCOMPARE(page.password()->newPassword(), QString());
        QVERIFY(!page.password()->showErrors());
    }

    void aNewFailureInAStepSignalsOnce()
    {
        ResetFixture f;
        f.enter(Phase::identityPending);
        QSignalSpy signalled(f.page.get(), &PasswordResetPageModel::errorSignalled);

        // The empty fields stop this in the controller before any request, so the signal is there
        // at once and no settle is needed.
        f.controller->submitIdentity({}, {}, {}); // refused locally
        QCOMPARE(signalled.size(), 1);
        // The same failure published again does not signal.
        emit f.controller->stateChanged();
        QCOMPARE(signalled.size(), 1);
        // A new failure with the same text does.
        f.controller->submitIdentity({}, {}, {});
        // Both failures carry the same text, so the model must tell them apart by something other
        // than the message; comparing texts would swallow this one.
        QCOMPARE(signalled.size(), 2);
        // A field at fault on submit does too.
        f.page->identity()->submit();
        QCOMPARE(signalled.size(), 3);

        // A failure that ends the flow shows in the outcome view instead.
        f.page->identity()->setAccountName(QStringLiteral("1"));
        f.page->identity()->setName(QStringLiteral("2"));
        f.page->identity()->setIdentityNo(QStringLiteral("3"));
        // The three fields are filled first because an empty one would stop submit locally, as
        // just above, and this scripted failure would not be reached.
        f.repo->fail(Op::identity, resetFailure(QStringLiteral("reset_identity_attempts_exceeded")));
        f.page->identity()->submit();
        f.settle();
        QCOMPARE(f.page->bodyKey(), QStringLiteral("expired"));
        // The count stays at three although a new failure arrived: the phase left the step, and
        // the panel carries the message.
        QCOMPARE(signalled.size(), 3);
        QCOMPARE(f.page->panel().message, QStringLiteral("后端说明：reset_identity_attempts_exceeded"));
    }

    void bannerAndCountdownFollowTheController()
    {
        ResetFixture f;
        // One second above the 180 at which the countdown appears, so the next single second
        // crosses the limit.
        f.enter(Phase::identityPending, f.live(181s));
        QCOMPARE(f.page->expiryText(), QString());
        QVERIFY(!f.page->banner().shown);
        f.advance(1s);
        QCOMPARE(f.page->expiryText(), QStringLiteral("03:00 后过期"));
        QVERIFY(!f.page->expiryWarning());
        // 180 less 121 leaves 59 seconds, the first value below a minute, where the warning
        // begins.
        f.advance(121s);
        QCOMPARE(f.page->expiryText(), QStringLiteral("00:59 后过期"));
        QVERIFY(f.page->expiryWarning());

        // Both details are set so that the banner has to join them in one bracket.
        PasswordResetFailure::Details details;
        details.attemptsRemaining = 2;
        details.retryAfterSeconds = 30;
        f.repo->fail(Op::identity, resetFailure(QStringLiteral("reset_account_rate_limited"), details));
        f.page->identity()->setName(QStringLiteral("林"));
        f.page->identity()->setIdentityNo(QStringLiteral("1"));
        f.page->identity()->submit();
        f.settle();
        PasswordResetBanner banner = f.page->banner();
        QCOMPARE(banner.text,
            QStringLiteral(
                "后端说明：reset_account_rate_limited（当前流程还可重试 2 次，请在 30 秒后再试）"));
        QCOMPARE(banner.tone, int(widgets::StatusTone::Warning));
        // No new reply arrives here: the wait shrinks from 30 to 29 with the clock alone, so the
        // banner text is rebuilt as time passes.
        f.advance(1s);
        QVERIFY(f.page->banner().text.endsWith(QStringLiteral("请在 29 秒后再试）")));

        // A status query is the way on after an unsure step.
        f.advance(30s);
        // By now 31 seconds have passed since the rate limit of 30, so submitting is allowed
        // again, and at most 28 of the flow's 181 seconds are left, so a longer wait here would
        // expire it.
        f.repo->fail(Op::identity, resetFailure(QStringLiteral("network")));
        f.page->identity()->submit();
        f.settle();
        QCOMPARE(f.page->banner().actionLabel, QStringLiteral("查询进度"));
        f.repo->answer(Op::status, PasswordResetProgress(Phase::identityPending, f.live()));
        f.page->refreshStatus();
        // Between the call and its reply the banner may be busy or already gone; either is
        // accepted, but an idle banner still offering the query is not.
        QVERIFY(f.page->banner().busy || !f.page->banner().shown);
        f.settle();
        QVERIFY(!f.controller->needsStatus());
    }

    // clang-format off
    void officialPage_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("messages");
        // Built from the same build setting as the model's own address, so the expectation follows
        // a changed host. The empty service value at the end is part of the address.
        const QString fallback = QStringLiteral("https://%1/cas/personal/forgotYourPassword?service=")
                                     .arg(QString::fromUtf8(build::kSsoHost));
        QTest::addRow("backend's address") << "https://id.example.edu/reset" << true
                                           << "https://id.example.edu/reset" << QStringList();
        QTest::addRow("built-in address") << "" << true << fallback << QStringList();
        // The address is still expected as opened, since the fake records the attempt even when it
        // answers that nothing opened; only the message differs.
        QTest::addRow("nothing opens it") << "" << false << fallback
                                          << QStringList {"无法打开学校找回密码页面，请稍后重试"};
    }
    // clang-format on

    void officialPage()
    {
        QFETCH(QString, given);
        QFETCH(bool, opens);
        QFETCH(QString, opened);
        QFETCH(QStringList, messages);
        ResetFixture f;
        Options options = f.live();
        // An empty cell leaves officialUrl at its default, which is how a backend that names no
        // address looks to the model.
        if (!given.isEmpty())
            options.officialUrl = QUrl(given);
        f.enter(Phase::identityPending, options);
        f.links.answer = opens;
        QSignalSpy messageSpy(f.page.get(), &PasswordResetPageModel::messageRequested);
        f.page->openOfficial();
        QCOMPARE(f.links.opened.size(), 1);
        // Compared fully encoded, so a change in escaping would show up as a different string.
        QCOMPARE(f.links.opened.at(0).toString(QUrl::FullyEncoded), opened);
        QStringList shown;
        for (const auto &arguments : messageSpy)
            shown << arguments.at(0).toString();
        QCOMPARE(shown, messages);
    }

    void closingAPendingFlowAbortsFirst()
    {
        ResetFixture f;
        f.enter(Phase::identityPending);
        QSignalSpy closed(f.page.get(), &PasswordResetPageModel::closed);
        f.repo->answer(Op::abort, PasswordResetProgress(Phase::idle));
        f.page->close();
        QVERIFY(f.page->closing());
        QCOMPARE(f.repo->operations(), QStringList {"abort"});
        // The abort request is out but unanswered, and closed has to wait for it.
        QCOMPARE(closed.size(), 0);
        f.page->close(); // once only
        f.settle();
        QCOMPARE(closed.size(), 1);
        // A flow given up halfway hands back an empty account name, so the receiver has nothing to
        // fill in.
        QCOMPARE(closed.at(0).at(0).toString(), QString());
        QCOMPARE(f.repo->operations(), QStringList {"abort"});
    }

    void aSlowAbortIsWaitedForAtMost600Milliseconds()
    {
        ResetFixture f;
        f.enter(Phase::verifyPending);
        // Far longer than the 600 milliseconds waited, so the reply cannot be what closes the
        // page; only the time limit can.
        f.repo->delay = 5s;
        f.repo->answer(Op::abort, PasswordResetProgress(Phase::idle));
        QSignalSpy closed(f.page.get(), &PasswordResetPageModel::closed);
        f.page->closeWithAccount(); // from a step: no result, so the flow is aborted
        // 599 and then 1 pin the limit from both sides: a shorter wait fails the first check, a
        // longer one the second.
        f.advance(599ms);
        QCOMPARE(closed.size(), 0);
        f.advance(1ms);
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed.at(0).at(0).toString(), QString());
    }

    void noClosingWhileAStepRuns()
    {
        ResetFixture f;
        QSignalSpy closed(f.page.get(), &PasswordResetPageModel::closed);
        f.repo->answer(Op::start, PasswordResetProgress(Phase::identityPending, f.live()));
        f.page->startIfIdle();
        // The start request is unanswered until settle, and that is what makes the page busy.
        QVERIFY(f.page->busy());
        QVERIFY(!f.page->canClose());
        f.page->close();
        f.page->closeWithAccount();
        QVERIFY(!f.page->closing());
        f.settle();
        QVERIFY(f.page->canClose());
        // The refused requests are not remembered: once the step ends the page can close but does
        // not do so by itself.
        QCOMPARE(closed.size(), 0);
    }

    // clang-format off
    void closingFromAnOutcome_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("accountName");
        QTest::addColumn<bool>("withAccount");
        QTest::addColumn<QString>("result");
        QTest::addRow("completed") << int(Phase::completed) << " 2024 " << true << "2024";
        // Spaces alone trim to an empty name, and the page still closes.
        QTest::addRow("completed, no name") << int(Phase::completed) << "  " << true << "";
        QTest::addRow("unknown") << int(Phase::unknown) << "2024" << true << "2024";
        // Asking to leave with the account is not enough: of the phases here only completed and
        // unknown hand the name back, since there the new password may already be in force.
        QTest::addRow("expired, back request") << int(Phase::expired) << "2024" << true << "";
        // Plain close gives no name even though the page holds one.
        QTest::addRow("unavailable, 返回登录") << int(Phase::unavailable) << "2024" << false << "";
        QTest::addRow("failed") << int(Phase::failed) << "2024" << false << "";
    }
    // clang-format on

    void closingFromAnOutcome()
    {
        QFETCH(int, phase);
        QFETCH(QString, accountName);
        QFETCH(bool, withAccount);
        QFETCH(QString, result);
        ResetFixture f(accountName);
        f.enter(Phase(phase));
        QSignalSpy closed(f.page.get(), &PasswordResetPageModel::closed);
        if (withAccount)
            f.page->closeWithAccount();
        else
            f.page->close();
        // Checked without a settle: leaving an outcome is immediate, and the empty call list below
        // shows that no abort was sent.
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed.at(0).at(0).toString(), result);
        QVERIFY(f.repo->calls.isEmpty());
    }

    void disposeEndsTheVisit()
    {
        ResetFixture f;
        f.enter(Phase::resetPending);
        f.page->password()->setNewPassword(QStringLiteral("secret"));
        f.repo->answer(Op::complete, PasswordResetProgress(Phase::completed, f.live()));
        f.page->password()->setConfirmPassword(QStringLiteral("secret"));
        f.page->password()->submit();
        // Made after submit so that the busy change is not counted; from here on the page must
        // stay silent.
        QSignalSpy changed(f.page.get(), &PasswordResetPageModel::changed);
        f.page->dispose();
        QCOMPARE(f.page->password()->newPassword(), QString());
        QVERIFY(f.controller->isDisposed());
        // Lets the reply to the pending complete request arrive after disposal; it must not cause
        // a change.
        f.settle();
        QCOMPARE(changed.size(), 0);
        QCOMPARE(f.repo->operations(), QStringList {"complete"});
        f.page->startIfIdle();
        // Still the one complete call: a disposed page does not begin a new flow.
        QCOMPARE(f.repo->calls.size(), 1);
    }
};

QIHE_TEST_GUILESS_MAIN(TestPasswordResetPageModel)

#include "tst_password_reset_page_model.moc"
