#include "features/auth/domain/password_reset_failure.h"
#include "features/auth/domain/password_reset_progress.h"
#include "features/auth/domain/password_reset_state.h"
#include "support/test_main.h"

#include <QMetaEnum>
#include <QTest>

using namespace qihe;
using namespace qihe::auth;

// The password-reset records: failure identity and text form, and the enums as QML reads them.
class TestPasswordResetRecords final : public QObject
{
    Q_OBJECT

private slots:
    void failureIsComparedByIdentity()
    {
        const PasswordResetFailure first(
            QStringLiteral("code_rejected"), QStringLiteral("验证码错误"), {.attemptsRemaining = 2});
        const PasswordResetFailure copy = first;
        const PasswordResetFailure same(
            QStringLiteral("code_rejected"), QStringLiteral("验证码错误"), {.attemptsRemaining = 2});
        // The page signals a failure once: a copy is the same failure, equal fields are a new one.
        QVERIFY(copy == first);
        QCOMPARE(copy.identity(), first.identity());
        QVERIFY(!(same == first));
        QVERIFY(same.identity() != first.identity());
        QVERIFY(PasswordResetState({.failure = first}).failure() == copy);
    }

    void failureTextNamesOnlyTheCode()
    {
        const PasswordResetFailure failure(QStringLiteral("password_rejected"),
            QStringLiteral("新密码不符合要求"), {.passwordTips = QStringLiteral("secret-tip")});
        QCOMPARE(failure.toString(), QStringLiteral("PasswordResetFailure(password_rejected)"));
        QCOMPARE(QString::fromUtf8(failure.what()), failure.toString());
    }

    void enumsKeepTheirNamesForQml()
    {
        // The screens switch on these names; a reordered or renamed value breaks them silently.
        const QMetaEnum phases = QMetaEnum::fromType<PasswordResetPhase>();
        QCOMPARE(phases.keyCount(), 10);
        for (int i = 0; i < phases.keyCount(); ++i)
            QCOMPARE(QLatin1String(phases.key(i)), nameOf(PasswordResetPhase(phases.value(i))));
        const QMetaEnum operations = QMetaEnum::fromType<PasswordResetOperation>();
        QCOMPARE(operations.keyCount(), 8);
        for (int i = 0; i < operations.keyCount(); ++i)
            QCOMPARE(QLatin1String(operations.key(i)), nameOf(PasswordResetOperation(operations.value(i))));
    }
};

QIHE_TEST_GUILESS_MAIN(TestPasswordResetRecords)
#include "tst_password_reset_records.moc"
