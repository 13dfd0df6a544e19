// The three step forms of the password-reset page over the real controller: fields, validators,
// limits, button labels and enablement, countdowns, what each submit sends.

#include "reset_fixture.h"
#include "shared/widgets/app_icons.h"
#include "support/test_main.h"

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

// "key/label/icon/limit" for each field, with "!" after the last one.
QStringList fieldLines(const QVariantList &fields)
{
    // One string per field lets a single QCOMPARE check order, label, icon, limit and the last
    // marker together. A missing key reads as empty text or 0 and so shows up as a difference.
    QStringList lines;
    for (const QVariant &entry : fields) {
        const QVariantMap f = entry.toMap();
        lines << f.value("key").toString() + '/' + f.value("label").toString() + '/'
                + f.value("icon").toString() + '/' + QString::number(f.value("limit").toInt())
                + (f.value("last").toBool() ? "!" : "");
    }
    return lines;
}

QString repeated(const char *piece, int count)
{
    // Decoded before repeating, so count means whole pieces: 65 of "😀" are 65 characters but 130
    // UTF-16 units.
    return QString::fromUtf8(piece).repeated(count);
}

QString withNul(const char *text)
{
    // The NUL is appended as a QChar because a C string ends at its first NUL, so one written
    // inside the literal would be lost in the conversion.
    return QString::fromUtf8(text) + QChar(u'\0');
}

PasswordResetFailure rateLimited(qint64 seconds)
{
    // The seconds travel in the failure's details, and the forms count them down in their button
    // labels.
    PasswordResetFailure::Details details;
    details.retryAfterSeconds = seconds;
    return resetFailure(QStringLiteral("reset_account_rate_limited"), details);
}

} // namespace

// Tests that need a controller build their own ResetFixture and enter a phase, so no state passes
// from one to the next. Replies arrive only when settle() or advance() runs, which means checks
// placed between a submit and settle() see the step still in progress.
class TestPasswordResetForms final : public QObject
{
    Q_OBJECT

private slots:
    // ---- identity ----

    // clang-format off
    void identityFieldsFollowTheRequiredNames_data()
    {
        // The required names come as the backend would list them; the expected lines use the
        // format of fieldLines(). The limits 256, 128 and 64 are the same ones the setters clip to
        // in the test of clipped texts below.
        QTest::addColumn<QStringList>("required");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("description");
        const QString asked = QStringLiteral("请填写学校统一身份认证登记的个人信息。");
        QTest::addRow("all three") << QStringList {"accountName", "name", "identityNo"}
            << QStringList {"reset.accountName/学号/person/256", "reset.name/姓名/badge/128",
                            "reset.identityNo/证件号/creditCard/64!"} << asked;
        // The given order is kept, and the last marker goes by position, not by field: here the
        // account name carries it.
        QTest::addRow("backend's order") << QStringList {"identityNo", "accountName"}
            << QStringList {"reset.identityNo/证件号/creditCard/64", "reset.accountName/学号/person/256!"} << asked;
        // An unrecognised name still produces a field, so the user has somewhere to type what the
        // school asks for.
        QTest::addRow("an unknown name is the identity number") << QStringList {"passport"}
            << QStringList {"reset.identityNo/证件号/creditCard/64!"} << asked;
        // With nothing to fill in, the description changes too and tells the user to go straight
        // on.
        QTest::addRow("none") << QStringList {} << QStringList {}
            << QStringLiteral("学校当前未要求填写基础身份字段，可直接进入下一步。");
    }
    // clang-format on

    void identityFieldsFollowTheRequiredNames()
    {
        QFETCH(QStringList, required);
        QFETCH(QStringList, fields);
        QFETCH(QString, description);
        ResetFixture f;
        Options options = f.live();
        options.requiredFields = required;
        f.enter(Phase::identityPending, options);
        PasswordResetIdentityForm *form = f.page->identity();
        QCOMPARE(fieldLines(form->fields()), fields);
        // Comparing strings would accept an icon name that the icon set lacks, so each name is
        // also looked up there.
        for (const QVariant &field : form->fields()) {
            const QString icon = field.toMap().value("icon").toString();
            QVERIFY2(widgets::AppIcons::has(icon), qPrintable(icon));
        }
        QCOMPARE(form->description(), description);
        QCOMPARE(form->caption(), QStringLiteral("第 1 步，共 3 步"));
    }

    // clang-format off
    void identityValidators_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addRow("account name empty") << "accountName" << "" << "请输入学号";
        // U+3000 is the full-width space; it counts as blank just like the ASCII space and the
        // tab.
        QTest::addRow("account name of spaces") << "accountName" << " \u3000\t" << "请输入学号";
        QTest::addRow("name empty") << "name" << "" << "请输入姓名";
        QTest::addRow("identity number empty") << "identityNo" << " " << "请输入证件号";
        // The NUL follows real text, so the value is not blank and the message about invalid
        // characters is the one reached.
        QTest::addRow("NUL") << "name" << withNul("林") << "输入包含无效字符";
        // An empty message means the text is accepted; spaces around it are no error.
        QTest::addRow("fine, spaces around") << "accountName" << " 2024 " << "";
    }
    // clang-format on

    void identityValidators()
    {
        QFETCH(QString, slot);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The check is static and depends on slot and text alone, so no fixture is needed here.
        QCOMPARE(PasswordResetIdentityForm::fieldError(slot, text), message);
    }

    void identityTextsStartTrimmedAndAreClippedToTheirLimits()
    {
        // The account name handed over from the login page is trimmed at both ends, the full-width
        // space included, before it fills the field.
        ResetFixture f(QStringLiteral("  2024010101 \u3000"));
        f.enter(Phase::identityPending);
        PasswordResetIdentityForm *form = f.page->identity();
        QCOMPARE(form->accountName(), QStringLiteral("2024010101"));

        QSignalSpy changed(form, &PasswordResetIdentityForm::changed);
        form->setAccountName(repeated("a", 257));
        QCOMPARE(form->accountName(), repeated("a", 256));
        // A longer text that clips to the same one is still announced, so the field drops it.
        form->setAccountName(repeated("a", 258));
        QCOMPARE(changed.size(), 2);
        form->setName(repeated("林", 129));
        QCOMPARE(form->name(), repeated("林", 128));
        // An emoji takes two UTF-16 units. Keeping 64 of the 65 shows that the limit counts whole
        // characters and does not cut a surrogate pair in half.
        form->setIdentityNo(repeated("😀", 65));
        QCOMPARE(form->identityNo(), repeated("😀", 64));
    }

    void identitySubmitChecksTheShownFieldsFirst()
    {
        ResetFixture f;
        Options options = f.live();
        options.requiredFields = {QStringLiteral("accountName"), QStringLiteral("name")};
        f.enter(Phase::identityPending, options);
        PasswordResetIdentityForm *form = f.page->identity();
        QSignalSpy invalid(form, &PasswordResetIdentityForm::invalid);
        // The name is already empty at this point, but no message is shown before the first
        // submit.
        QCOMPARE(form->errors().value("name").toString(), QString());

        // A local refusal returns false, emits invalid once, turns the messages on and sends
        // nothing.
        QVERIFY(!form->submit());
        QCOMPARE(invalid.size(), 1);
        QVERIFY(form->showErrors());
        // The fixture fills in the account name, so only the name is reported. The empty identity
        // number does not matter, because this school does not ask for it.
        QCOMPARE(form->errors().value("accountName").toString(), QString());
        QCOMPARE(form->errors().value("name").toString(), QStringLiteral("请输入姓名"));
        QVERIFY(f.repo->calls.isEmpty());

        // Messages follow the text from now on.
        form->setName(QStringLiteral(" 林晓舟 "));
        QCOMPARE(form->errors().value("name").toString(), QString());
        f.repo->answer(Op::identity, PasswordResetProgress(Phase::verifyPending, f.live()));
        QVERIFY(form->submit());
        // The reply is still queued until settle(), so the form is in its loading state with the
        // fields locked.
        QVERIFY(form->submitLoading());
        QVERIFY(!form->fieldsEnabled());
        QVERIFY(!form->submit()); // busy: ignored
        f.settle();
        // A single entry shows that the second submit, made while the first was running, sent
        // nothing.
        QCOMPARE(f.repo->operations(), QStringList {"identity"});
        // The name goes out without its surrounding spaces, and the field that was not asked for
        // is sent as an empty value rather than left out.
        QCOMPARE(f.repo->lastBody(), (QStringList {"accountName=2024010101", "name=林晓舟", "identityNo="}));
        QCOMPARE(f.controller->phase(), Phase::verifyPending);
    }

    void identityWithoutFieldsSubmitsEmptyValues()
    {
        ResetFixture f;
        Options options = f.live();
        options.requiredFields = {};
        f.enter(Phase::identityPending, options);
        f.repo->answer(Op::identity, PasswordResetProgress(Phase::verifyPending, f.live()));
        QVERIFY(f.page->identity()->submit());
        f.settle();
        // The account name is filled in by the fixture, as the body in the previous test shows,
        // yet it goes out empty here because no field asked for it.
        QCOMPARE(f.repo->lastBody(), (QStringList {"accountName=", "name=", "identityNo="}));
    }

    void identitySubmitWaitsOutARateLimitAndAStatusQuery()
    {
        ResetFixture f;
        f.enter(Phase::identityPending);
        PasswordResetIdentityForm *form = f.page->identity();
        QCOMPARE(form->submitLabel(), QStringLiteral("下一步"));
        // The button is enabled although the name is still empty: missing text is reported by
        // submit(), not by disabling the button.
        QVERIFY(form->submitEnabled());

        // Name and identity number are filled so that submit() passes the local checks and the
        // scripted failure is reached.
        form->setName(QStringLiteral("林晓舟"));
        form->setIdentityNo(QStringLiteral("000000200401010000"));
        f.repo->fail(Op::identity, rateLimited(12));
        QVERIFY(form->submit());
        f.settle();
        // The label starts at the failure's 12 seconds. One second and then eleven on the virtual
        // timers use up the whole wait, after which the normal label and the button return
        // together.
        QCOMPARE(form->submitLabel(), QStringLiteral("请稍候 (12s)"));
        QVERIFY(!form->submitEnabled());
        f.advance(1s);
        QCOMPARE(form->submitLabel(), QStringLiteral("请稍候 (11s)"));
        f.advance(11s);
        QCOMPARE(form->submitLabel(), QStringLiteral("下一步"));
        QVERIFY(form->submitEnabled());

        // A step whose outcome is unsure waits for the status query.
        f.repo->fail(Op::identity, resetFailure(QStringLiteral("network")));
        QVERIFY(form->submit());
        f.settle();
        QVERIFY(f.controller->needsStatus());
        // Disabled under the ordinary label: there is no time to count down, only a status query
        // to wait for.
        QVERIFY(!form->submitEnabled());
        QCOMPARE(form->submitLabel(), QStringLiteral("下一步"));
    }

    void editsClearAFailureUnlessAStatusQueryIsNeeded()
    {
        ResetFixture f;
        f.enter(Phase::identityPending);
        PasswordResetIdentityForm *form = f.page->identity();
        // Blank values are turned down by the controller itself, which gives a failure that needs
        // no status query.
        f.controller->submitIdentity({}, {}, {}); // refused locally
        QVERIFY(f.controller->hasFailure());
        form->setName(QStringLiteral("林"));
        QVERIFY(!f.controller->hasFailure());

        // Together with the name set above, these two complete the form, so the next submit gets
        // as far as the repository.
        form->setIdentityNo(QStringLiteral("1"));
        form->setAccountName(QStringLiteral("2"));
        f.repo->fail(Op::identity, resetFailure(QStringLiteral("network")));
        form->submit();
        f.settle();
        QVERIFY(f.controller->needsStatus());
        // The same kind of edit as before, but the outcome of the step is unknown now, so the
        // failure has to stay visible until the status is known.
        form->setName(QStringLiteral("林晓"));
        QVERIFY(f.controller->hasFailure());
    }

    // ---- verification ----

    void methodFollowsTheSentMethodThenTheChoice()
    {
        ResetFixture f;
        Options options = f.live();
        options.methods
            = {QStringLiteral("emailAddress"), QStringLiteral("mobile"), QStringLiteral("question")};
        options.sentMethod = QStringLiteral("mobile");
        f.enter(Phase::verifyPending, options);
        PasswordResetVerifyForm *form = f.page->verify();
        QCOMPARE(form->methodLabels(), (QStringList {"邮箱验证", "手机短信", "密保问题"}));
        QVERIFY(form->methodSwitchShown());
        // Mobile is second in the offered list, so index 1 shows that the sent method wins over
        // the first one offered.
        QCOMPARE(form->selectedMethod(), QStringLiteral("mobile"));
        QCOMPARE(form->selectedIndex(), 1);

        // Indexes follow the order of options.methods, so 2 is the security question here.
        form->selectMethod(2);
        QVERIFY(form->questionSelected());
        QCOMPARE(form->description(), QStringLiteral("请回答你在学校系统设置的密保问题。"));
        // A new progress that still offers the choice keeps it.
        f.repo->answer(Op::status, PasswordResetProgress(Phase::verifyPending, options));
        // The reply still names mobile as the sent method; the user's own choice must outrank it.
        f.controller->refreshStatus();
        f.settle();
        QCOMPARE(f.repo->operations(), QStringList {"status"});
        QCOMPARE(form->selectedMethod(), QStringLiteral("question"));

        // One that drops it falls back to the sent method, and the switch hides with one method.
        options.methods = {QStringLiteral("mobile")};
        f.repo->answer(Op::status, PasswordResetProgress(Phase::verifyPending, options));
        f.controller->refreshStatus();
        f.settle();
        QCOMPARE(form->selectedMethod(), QStringLiteral("mobile"));
        QVERIFY(!form->methodSwitchShown());
    }

    void methodDefaultsToTheFirstOffered()
    {
        ResetFixture f;
        Options options = f.live();
        options.methods = {QStringLiteral("question"), QStringLiteral("mobile")};
        f.enter(Phase::verifyPending, options);
        // The backend's order decides, so the question is selected although mobile is offered as
        // well.
        QCOMPARE(f.page->verify()->selectedMethod(), QStringLiteral("question"));
        QCOMPARE(f.page->verify()->questionText(), QStringLiteral("你的小学班主任姓什么？"));
        // Without a question text from the school the form falls back to a general prompt, so the
        // label above the answer is not blank.
        options.question.clear();
        options.methods = {QStringLiteral("question")};
        f.repo->answer(Op::status, PasswordResetProgress(Phase::verifyPending, options));
        f.controller->refreshStatus();
        f.settle();
        QCOMPARE(f.page->verify()->questionText(), QStringLiteral("请填写密保答案"));
    }

    // clang-format off
    void sendButton_data()
    {
        QTest::addColumn<int>("cooldown");        // seconds of the progress's cool-down
        QTest::addColumn<QString>("sentMethod");
        QTest::addColumn<QString>("failure");     // how the last send failed, "" for none
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("enabled");
        QTest::addRow("first code") << 0 << "" << "" << "发送验证码" << true;
        QTest::addRow("sent to this method") << 0 << "mobile" << "" << "重新发送" << true;
        // The label compares the sent method with the selected one: a code mailed earlier does not
        // turn the mobile button into a resend.
        QTest::addRow("sent to the other method") << 0 << "emailAddress" << "" << "发送验证码" << true;
        QTest::addRow("cool-down") << 45 << "mobile" << "" << "45s 后重发" << false;
        // The 20 seconds come from the failure's details, not from the cool-down column, which is
        // 0 in this row.
        QTest::addRow("rate limit") << 0 << "" << "reset_account_rate_limited" << "20s 后可发" << false;
        // The test hits the limit first and delivers the cool-down in a later status reply, so
        // this row also shows that the limit outlasts a new progress.
        QTest::addRow("limit beats cool-down") << 45 << "mobile" << "reset_send_limit" << "已达上限" << false;
        // The label still follows the sent method; only the enablement reflects the pending status
        // query.
        QTest::addRow("status needed") << 0 << "mobile" << "network" << "重新发送" << false;
    }
    // clang-format on

    void sendButton()
    {
        QFETCH(int, cooldown);
        QFETCH(QString, sentMethod);
        QFETCH(QString, failure);
        QFETCH(QString, label);
        QFETCH(bool, enabled);
        ResetFixture f;
        Options options = f.live();
        options.methods = {QStringLiteral("mobile"), QStringLiteral("emailAddress")};
        options.sentMethod = sentMethod;
        f.enter(Phase::verifyPending, options);
        PasswordResetVerifyForm *form = f.page->verify();
        // Mobile is chosen explicitly, because the selection would otherwise follow the sent
        // method, and the row sent by mail would then test a resend.
        form->selectMethod(0);
        // The failure comes before the cool-down, since a running cool-down would disable the very
        // send that has to fail.
        if (!failure.isEmpty()) {
            f.repo->fail(Op::sendCode,
                failure == "reset_account_rate_limited" ? rateLimited(20) : resetFailure(failure));
            QVERIFY(form->sendCode());
            f.settle();
        }
        if (cooldown) {
            // The cool-down is a point on the fixture's clock and reaches the form only with a
            // progress, so a status query is used to deliver it.
            options.cooldownUntil = f.clock.now() + std::chrono::seconds(cooldown);
            f.repo->answer(Op::status, PasswordResetProgress(Phase::verifyPending, options));
            f.controller->refreshStatus();
            f.settle();
        }
        QCOMPARE(form->sendLabel(), label);
        QCOMPARE(form->sendEnabled(), enabled);
    }

    void sendButtonSpinsAndCountsDown()
    {
        ResetFixture f;
        Options options = f.live();
        options.methods = {QStringLiteral("mobile"), QStringLiteral("question")};
        f.enter(Phase::verifyPending, options);
        PasswordResetVerifyForm *form = f.page->verify();
        QCOMPARE(form->targetText(), QStringLiteral("138****0101"));
        QCOMPARE(form->targetIcon(), QStringLiteral("phone"));
        // There is no note before a code has been sent.
        QCOMPARE(form->note(), QString());

        // The same options are reused as the reply: what changes after sending is the sent method
        // and the cool-down.
        options.sentMethod = QStringLiteral("mobile");
        options.cooldownUntil = f.clock.now() + 45s;
        f.repo->answer(Op::sendCode, PasswordResetProgress(Phase::verifyPending, options));
        QVERIFY(form->sendCode());
        // Until settle() the running send also locks the fields and the submit button, not just
        // the send button.
        QVERIFY(form->sendSpinning());
        QVERIFY(!form->fieldsEnabled());
        QVERIFY(!form->submitEnabled());
        form->selectMethod(1); // ignored while the step runs
        QCOMPARE(form->selectedMethod(), QStringLiteral("mobile"));
        f.settle();
        QCOMPARE(f.repo->lastBody(), QStringList {"method=mobile"});
        QVERIFY(!form->sendSpinning());
        QCOMPARE(form->sendLabel(), QStringLiteral("45s 后重发"));
        QCOMPARE(form->note(), QStringLiteral("验证码已发送至 138****0101，请查收并填写。"));
        QVERIFY(form->noteSuccess());
        f.advance(1s);
        QCOMPARE(form->sendLabel(), QStringLiteral("44s 后重发"));
        // With the second already passed this makes 45, the full cool-down, so the button returns
        // as a resend because the code went to this method.
        f.advance(44s);
        QCOMPARE(form->sendLabel(), QStringLiteral("重新发送"));
        QVERIFY(form->sendEnabled());
    }

    // clang-format off
    void sendLimitNote_data()
    {
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<QString>("note");
        // The security question is suggested only when it is offered; otherwise the note points at
        // the code already received.
        QTest::addRow("question offered") << QStringList {"mobile", "question"}
            << "本次流程发码次数已达上限，仍可验证已收到的验证码，或切换密保问题。";
        QTest::addRow("no question") << QStringList {"mobile"}
            << "本次流程发码次数已达上限，仍可输入已收到的验证码继续验证。";
    }
    // clang-format on

    void sendLimitNote()
    {
        QFETCH(QStringList, methods);
        QFETCH(QString, note);
        ResetFixture f;
        Options options = f.live();
        options.methods = methods;
        options.sentMethod = QStringLiteral("mobile");
        f.enter(Phase::verifyPending, options);
        // Reaching the limit does not end the verification step, so the note has to say how the
        // user can still go on.
        f.repo->fail(Op::sendCode, resetFailure(QStringLiteral("reset_send_limit")));
        f.page->verify()->sendCode();
        f.settle();
        QCOMPARE(f.page->verify()->note(), note);
        QVERIFY(!f.page->verify()->noteSuccess());
    }

    // clang-format off
    void targetWithoutAMaskedAddress_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("target");
        QTest::addRow("mobile") << "mobile" << "接收手机号" << "phone" << "已绑定手机号";
        QTest::addRow("mail") << "emailAddress" << "接收邮箱" << "mail" << "已绑定邮箱";
        // Only mobile has its own caption and icon here; a method the form does not know is shown
        // with the mail texts.
        QTest::addRow("another method reads as mail") << "wechat" << "接收邮箱" << "mail" << "已绑定邮箱";
    }
    // clang-format on

    void targetWithoutAMaskedAddress()
    {
        QFETCH(QString, method);
        QFETCH(QString, caption);
        QFETCH(QString, icon);
        QFETCH(QString, target);
        ResetFixture f;
        Options options = f.live();
        options.methods = {method};
        // The fixture's progress carries masked addresses, which would be shown in place of the
        // general texts under test.
        options.maskedMobile.clear();
        options.maskedEmail.clear();
        f.enter(Phase::verifyPending, options);
        QCOMPARE(f.page->verify()->targetCaption(), caption);
        QCOMPARE(f.page->verify()->targetIcon(), icon);
        QVERIFY(widgets::AppIcons::has(icon));
        QCOMPARE(f.page->verify()->targetText(), target);
        // The tab label comes from the shared lookup, so an unknown method is compared with
        // whatever that returns instead of a fixed text.
        QCOMPARE(f.page->verify()->methodLabels(), QStringList {reset_view::methodLabel(method)});
    }

    void codeFieldAsksForASentCode()
    {
        ResetFixture f;
        Options options = f.live();
        options.sentMethod = QStringLiteral("mobile");
        f.enter(Phase::verifyPending, options);
        PasswordResetVerifyForm *form = f.page->verify();
        QSignalSpy invalid(form, &PasswordResetVerifyForm::invalid);
        QCOMPARE(form->selectedMethod(), QStringLiteral("mobile"));

        // Mobile already has a sent code, so the empty field is the only thing wrong and the
        // message asks for the code.
        QVERIFY(!form->submit());
        QCOMPARE(form->codeError(), QStringLiteral("请输入验证码"));
        // After the first refused submit the message follows the text without another submit.
        form->setCode(withNul("12"));
        QCOMPARE(form->codeError(), QStringLiteral("验证码包含无效字符"));
        form->setCode(repeated("1", 70));
        QCOMPARE(form->code(), repeated("1", 64));

        // Another method: the messages go, the text stays, and no code went there yet.
        form->selectMethod(1);
        QCOMPARE(form->selectedMethod(), QStringLiteral("emailAddress"));
        QCOMPARE(form->codeError(), QString());
        QCOMPARE(form->code(), repeated("1", 64));
        QCOMPARE(form->sendLabel(), QStringLiteral("发送验证码"));
        // The 64 digits kept from before are a valid text, so this refusal comes only from the
        // mail method having no code sent to it.
        QVERIFY(!form->submit());
        QCOMPARE(form->codeError(), QStringLiteral("请先点击发送验证码"));
        // One signal for each of the two refused submits; neither reached the repository.
        QCOMPARE(invalid.size(), 2);
        QVERIFY(f.repo->calls.isEmpty());

        // Back on the method that did receive a code, the same form submits, and the spaces around
        // the code are dropped from the body.
        form->selectMethod(0);
        form->setCode(QStringLiteral(" 123456 "));
        f.repo->answer(Op::verifyCode, PasswordResetProgress(Phase::resetPending, f.live()));
        QVERIFY(form->submit());
        QVERIFY(form->submitLoading());
        f.settle();
        QCOMPARE(f.repo->lastBody(), (QStringList {"code=123456", "method=mobile"}));
        QCOMPARE(f.controller->phase(), Phase::resetPending);
    }

    void answerFieldAndQuestionSubmit()
    {
        ResetFixture f;
        f.enter(Phase::verifyPending);
        PasswordResetVerifyForm *form = f.page->verify();
        // Index 2 is the question in the fixture's default methods, with mail at 1 and mobile at
        // 0.
        form->selectMethod(2);
        QVERIFY(!form->submit());
        QCOMPARE(form->answerError(), QStringLiteral("请输入密保答案"));
        form->setAnswer(withNul("陈"));
        QCOMPARE(form->answerError(), QStringLiteral("输入包含无效字符"));
        // Clipped at 512 characters, a larger limit than the 64 of the code field.
        form->setAnswer(repeated("陈", 600));
        QCOMPARE(form->answer(), repeated("陈", 512));
        form->setAnswer(QStringLiteral("  陈 "));
        f.repo->answer(Op::verifyQuestion, PasswordResetProgress(Phase::resetPending, f.live()));
        QVERIFY(form->submit());
        f.settle();
        // The question has a step of its own, and its body carries the trimmed answer without a
        // method.
        QCOMPARE(f.repo->operations(), QStringList {"verifyQuestion"});
        QCOMPARE(f.repo->lastBody(), QStringList {"answer=陈"});
    }

    void verifyRateLimitHoldsBothMethods()
    {
        ResetFixture f;
        Options options = f.live();
        options.sentMethod = QStringLiteral("mobile");
        f.enter(Phase::verifyPending, options);
        PasswordResetVerifyForm *form = f.page->verify();
        form->setCode(QStringLiteral("123456"));
        f.repo->fail(Op::verifyCode, rateLimited(30));
        form->submit();
        f.settle();
        QCOMPARE(form->submitLabel(), QStringLiteral("请稍候 (30s)"));
        QVERIFY(!form->submitEnabled());
        // The wait belongs to verification as a whole, so changing to the question must not offer
        // a way around it.
        form->selectMethod(2);
        QCOMPARE(form->submitLabel(), QStringLiteral("请稍候 (30s)"));
        // Sending is not limited by it.
        form->selectMethod(0);
        QVERIFY(form->sendEnabled());
        // The full 30 seconds have to pass before the normal label returns; switching methods back
        // and forth did not restart or shorten them.
        f.advance(30s);
        QCOMPARE(form->submitLabel(), QStringLiteral("验证并继续"));
    }

    void switchingMethodsDropsAFailureUnlessAStatusQueryIsNeeded()
    {
        ResetFixture f;
        f.enter(Phase::verifyPending);
        PasswordResetVerifyForm *form = f.page->verify();
        // Empty values are refused inside the controller, leaving a failure that needs no status
        // query and may therefore be dropped by the switch.
        f.controller->verifyCode({}, {}); // refused locally
        QVERIFY(f.controller->hasFailure());
        form->selectMethod(1);
        QVERIFY(!f.controller->hasFailure());
    }

    // ---- new password ----

    // clang-format off
    void passwordValidators_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("passwordMessage");
        QTest::addColumn<QString>("confirmationMessage");
        QTest::addRow("both empty") << "" << "" << "请输入新密码" << "请再次输入新密码";
        // Passwords are not trimmed, so three spaces are neither empty nor an error, unlike in the
        // identity fields.
        QTest::addRow("spaces are a password") << "   " << "   " << "" << "";
        // Only the password itself is checked for the NUL; the confirmation is just compared, and
        // here it matches.
        QTest::addRow("NUL") << withNul("pass") << withNul("pass") << "密码包含无效字符" << "";
        // The limit counts UTF-8 bytes, not characters. A CJK character takes three, so 81 of them
        // give 243 bytes and pass, while 82 give 246 and fail.
        QTest::addRow("81 CJK, 243 bytes") << repeated("密", 81) << repeated("密", 81) << "" << "";
        QTest::addRow("82 CJK, 246 bytes") << repeated("密", 82) << repeated("密", 82)
                                           << "密码长度不能超过 245 字节" << "";
        // Exactly 245 bytes is still allowed; the next row is one byte over.
        QTest::addRow("245 bytes") << repeated("a", 245) << repeated("a", 245) << "" << "";
        QTest::addRow("246 bytes") << repeated("a", 246) << repeated("a", 246) << "密码长度不能超过 245 字节" << "";
        // A single trailing space makes the two texts differ, since neither side is trimmed before
        // the comparison.
        QTest::addRow("different") << "new-pass" << "new-pass " << "" << "两次输入的密码不一致";
    }
    // clang-format on

    void passwordValidators()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, passwordMessage);
        QFETCH(QString, confirmationMessage);
        QCOMPARE(PasswordResetPasswordForm::newPasswordMessage(password), passwordMessage);
        QCOMPARE(
            PasswordResetPasswordForm::confirmPasswordMessage(confirmation, password), confirmationMessage);
    }

    void passwordSubmitSendsTheTextsAsTyped()
    {
        ResetFixture f;
        f.enter(Phase::resetPending);
        PasswordResetPasswordForm *form = f.page->password();
        QSignalSpy invalid(form, &PasswordResetPasswordForm::invalid);
        QCOMPARE(form->newPasswordError(), QString());
        // Spaces at both ends are part of the password and have to survive up to the request.
        form->setNewPassword(QStringLiteral(" new pass "));
        QVERIFY(!form->submit());
        QCOMPARE(invalid.size(), 1);
        // The password alone is fine, so the refusal is reported at the confirmation field.
        QCOMPARE(form->confirmPasswordError(), QStringLiteral("请再次输入新密码"));
        // Once the texts match, the message goes away without another submit.
        form->setConfirmPassword(QStringLiteral(" new pass "));
        QCOMPARE(form->confirmPasswordError(), QString());

        f.repo->answer(Op::complete, PasswordResetProgress(Phase::completed, f.live()));
        QVERIFY(form->submit());
        QVERIFY(form->submitLoading());
        f.settle();
        // The spaces are still there, in contrast to the name, the code and the answer, which are
        // trimmed before they are sent.
        QCOMPARE(f.repo->lastBody(), (QStringList {"newPassword= new pass ", "confirmPassword= new pass "}));
    }

    void passwordToggles()
    {
        ResetFixture f;
        f.enter(Phase::resetPending);
        PasswordResetPasswordForm *form = f.page->password();
        QVERIFY(form->newPasswordHidden());
        QCOMPARE(form->newPasswordToggleTooltip(), QStringLiteral("显示新密码"));
        QCOMPARE(form->confirmPasswordToggleTooltip(), QStringLiteral("显示确认密码"));
        // The two fields are shown and hidden independently: revealing the first must leave the
        // confirmation hidden.
        form->toggleNewPassword();
        QVERIFY(!form->newPasswordHidden());
        QVERIFY(form->confirmPasswordHidden());
        QCOMPARE(form->newPasswordToggleTooltip(), QStringLiteral("隐藏新密码"));
        form->toggleConfirmPassword();
        QCOMPARE(form->confirmPasswordToggleTooltip(), QStringLiteral("隐藏确认密码"));

        // Matching texts let the submit through, so the toggle below meets a running step.
        form->setNewPassword(QStringLiteral("p"));
        form->setConfirmPassword(QStringLiteral("p"));
        f.repo->answer(Op::complete, PasswordResetProgress(Phase::completed, f.live()));
        form->submit();
        form->toggleNewPassword(); // disabled while the step runs
        // The password was already visible, so staying visible shows that the toggle was ignored;
        // had it worked, the text would be hidden again.
        QVERIFY(!form->newPasswordHidden());
        // Lets the pending reply arrive while the fixture still exists.
        f.settle();
    }

    void passwordTipsFollowTheSchool()
    {
        ResetFixture f;
        Options options = f.live();
        options.passwordTips = QStringLiteral("8 位以上");
        f.enter(Phase::resetPending, options);
        PasswordResetPasswordForm *form = f.page->password();
        QCOMPARE(form->tips(), QStringLiteral("8 位以上"));
        PasswordResetFailure::Details details;
        // Tips that come with a rejection replace the ones from the progress, as they describe
        // what the school wants of the next attempt.
        details.passwordTips = QStringLiteral("须含大小写字母");
        f.repo->fail(Op::complete, resetFailure(QStringLiteral("password_rejected"), details));
        form->setNewPassword(QStringLiteral("p"));
        form->setConfirmPassword(QStringLiteral("p"));
        form->submit();
        f.settle();
        QCOMPARE(form->tips(), QStringLiteral("须含大小写字母"));
        // A rejected password brings neither a wait nor a status query, so the user can try
        // another one right away.
        QVERIFY(form->submitEnabled());
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a source
// file instead of a header.
QIHE_TEST_GUILESS_MAIN(TestPasswordResetForms)

#include "tst_password_reset_forms.moc"
