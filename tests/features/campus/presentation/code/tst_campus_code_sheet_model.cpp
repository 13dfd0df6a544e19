// The payment-code sheet's model over the real campus controller and the fake repository, on
// virtual time: its layout numbers, the header and status lines, the countdown at and past the
// expiry, failure and retry, the paid state, the lifecycle and the sheet going away.

#include "campus_scenario.h"
#include "core/platform/app_lifecycle.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/presentation/code/campus_code_sheet_model.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

using namespace qihe;
using namespace qihe::campus;
using namespace Qt::StringLiterals;
using qihe::testing::CampusScenario;

// Drives a CampusCodeSheetModel against a CampusScenario, which supplies the campus controller,
// the lifecycle, the clock and the served answers. Qt Test runs init before and cleanup after each
// test function and each data row, so no state passes from one to the next. A test first sets what
// the scenario serves, then calls opened(), and from there moves time, the foreground or held
// answers and reads the model back. The call counters show whether the model asked for more than
// it should, which its texts alone would not reveal.
class CampusCodeSheetModelTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the model so that it outlives it: members are destroyed in reverse order,
    // and the model is given pointers to objects reached through the scenario.
    std::unique_ptr<CampusScenario> m_scenario;
    std::unique_ptr<CampusCodeSheetModel> m_model;

    CampusScenario &scenario() { return *m_scenario; }
    // Counts from the start of the current row, because init builds a new scenario, so tests can
    // compare absolute numbers: 1 after the first open.
    int codeFetches() const { return m_scenario->calls(u"campusCode"_s); }
    int balanceReads() const { return m_scenario->calls(u"balance"_s); }

    // Set the served answers before calling this, since start() and settle() already carry out the
    // first fetch. The reference stays valid until cleanup or another call, which replaces the
    // model.
    CampusCodeSheetModel &opened()
    {
        m_model = std::make_unique<CampusCodeSheetModel>();
        m_model->setCampus(&scenario().campus());
        m_model->setLifecycle(&scenario().lifecycle());
        m_model->start();
        scenario().settle();
        return *m_model;
    }

    static QVariantMap codeFields()
    {
        return {{u"userName"_s, u"林晓"_s}, {u"idSerial"_s, u"2024010101"_s}, {u"displayInfo"_s, true},
            {u"balance"_s, u"56.78"_s}, {u"displayBalance"_s, true}};
    }

private slots:
    void init()
    {
        m_scenario = std::make_unique<CampusScenario>();
        // Differs on purpose from the 56.78 in codeFields(): the countdown line shows the balance
        // sent with the code, while the paid state works from this one.
        scenario().setBalance(u"100.00"_s);
        scenario().serveCampusCode(codeFields());
    }

    void cleanup()
    {
        // The model goes first, since it was handed raw pointers that would dangle once the
        // scenario is gone.
        m_model.reset();
        m_scenario.reset();
    }

    void layout_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("pad");
        QTest::addColumn<double>("side");

        // The padding steps from 16 to 24 between widths 359 and 360 while the side stays at 196.
        QTest::addRow("359") << 359.0 << 16.0 << 196.0;
        QTest::addRow("360") << 360.0 << 24.0 << 196.0;
        // Two paddings of 16 leave 168 of the 200, and the side takes 144 of that.
        QTest::addRow("200") << 200.0 << 16.0 << 144.0;
        // A width of zero must give a side of zero, not a negative one.
        QTest::addRow("no width") << 0.0 << 16.0 << 0.0;
    }

    void layout()
    {
        QFETCH(double, width);
        QFETCH(double, pad);
        QFETCH(double, side);

        QCOMPARE(CampusCodeSheetModel::sidePadding(width), pad);
        QCOMPARE(CampusCodeSheetModel::qrSide(width), side);
    }

    // Each row lists only its differences from codeFields(), followed by the texts and the ring
    // length in milliseconds.
    void lines_data()
    {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<int>("ringLength");

        QTest::addRow("name, serial and balance") << QVariantMap() << u"林晓 · 2024010101"_s
                                                  << u"60 秒后刷新 · 余额 ¥56.78"_s << 60'000;
        QTest::addRow("info not allowed") << QVariantMap {{u"displayInfo"_s, false}} << u"向收银员出示此码"_s
                                          << u"60 秒后刷新 · 余额 ¥56.78"_s << 60'000;
        QTest::addRow("the serial alone") << QVariantMap {{u"userName"_s, QString()}} << u"2024010101"_s
                                          << u"60 秒后刷新 · 余额 ¥56.78"_s << 60'000;
        QTest::addRow("the name alone") << QVariantMap {{u"idSerial"_s, QString()}} << u"林晓"_s
                                        << u"60 秒后刷新 · 余额 ¥56.78"_s << 60'000;
        QTest::addRow("info allowed but empty")
            << QVariantMap {{u"idSerial"_s, QString()}, {u"userName"_s, QString()}} << u"向收银员出示此码"_s
            << u"60 秒后刷新 · 余额 ¥56.78"_s << 60'000;
        // The separator goes together with the balance, so the line ends after the seconds.
        QTest::addRow("balance allowed but empty") << QVariantMap {{u"balance"_s, QString()}} << u"林晓 · 2024010101"_s
                                                   << u"60 秒后刷新"_s << 60'000;
        QTest::addRow("balance not allowed") << QVariantMap {{u"displayBalance"_s, false}} << u"林晓 · 2024010101"_s
                                             << u"60 秒后刷新"_s << 60'000;
        // Seconds are rounded up for the text, so 0.9 s reads as 1 and 59.001 s as 60, while the
        // ring keeps the exact 900 and 59001 ms.
        QTest::addRow("900 ms left") << QVariantMap {{u"seconds"_s, 0.9}} << u"林晓 · 2024010101"_s
                                     << u"1 秒后刷新 · 余额 ¥56.78"_s << 900;
        QTest::addRow("59.001 s left") << QVariantMap {{u"seconds"_s, 59.001}} << u"林晓 · 2024010101"_s
                                       << u"60 秒后刷新 · 余额 ¥56.78"_s << 59'001;
    }

    void lines()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QString, header);
        QFETCH(QString, countdown);
        QFETCH(int, ringLength);

        QVariantMap fields = codeFields();
        // Overwrites the keys already present and adds the others, such as "seconds", which
        // codeFields() leaves out.
        fields.insert(changes);
        scenario().serveCampusCode(fields);
        CampusCodeSheetModel &model = opened();
        QCOMPARE(model.status(), CampusCodeSheetModel::Status::Ready);
        QCOMPARE(model.statusKey(), u"ready"_s);
        QCOMPARE(model.headerLine(), header);
        QCOMPARE(model.countdownText(), countdown);
        QCOMPARE(model.failureMessage(), QString());
        QVERIFY(model.payload().startsWith(u"2834061792058173"_s));
        // The ring starts full whatever time is left; a short code only makes its length shorter.
        QCOMPARE(model.ringStart(), 1.0);
        QCOMPARE(model.ringLength(), ringLength);
        // Nothing the sheet writes out carries the code.
        QVERIFY(!model.headerLine().contains(model.payload()) && !model.countdownText().contains(model.payload()));
    }

    // A payload the encoder refuses still counts down, but the tile shows the placeholder.
    void payloadTheEncoderRefuses_data()
    {
        QTest::addColumn<QString>("qrcode");
        QTest::addColumn<bool>("draws");
        QTest::addRow("digits") << u"2834061792058173"_s << true;
        // Joining with a QChar keeps the null inside the string, where a plain C string literal
        // would end at it.
        QTest::addRow("holds U+0000") << u"28340617"_s + QChar(u'\0') + u"99"_s << false;
        // Version 40 is the largest QR code and holds at most 4296 alphanumeric characters, so
        // 8000 cannot fit.
        QTest::addRow("beyond version 40") << QString(8000, u'A') << false;
    }

    void payloadTheEncoderRefuses()
    {
        QFETCH(QString, qrcode);
        QFETCH(bool, draws);
        QVariantMap fields = codeFields();
        fields.insert(u"qrcode"_s, qrcode);
        scenario().serveCampusCode(fields);
        CampusCodeSheetModel &model = opened();
        QVERIFY(model.hasCode());
        QCOMPARE(model.status(), CampusCodeSheetModel::Status::Ready);
        // Ready and hasCode() do not promise a drawable code, so a view has to ask drawsCode() as
        // well.
        QCOMPARE(model.drawsCode(), draws);
    }

    void countdownToTheExpiry()
    {
        CampusCodeSheetModel &model = opened();
        // Attached after opening, so only changes from the countdown are recorded.
        QSignalSpy changes(&model, &CampusCodeSheetModel::changed);
        scenario().advanceSeconds(1);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(model.countdownText(), u"59 秒后刷新 · 余额 ¥56.78"_s);
        // 1 + 58.999 s leaves 1 ms of the 60 s, which still rounds up to 1.
        scenario().advanceSeconds(58.999);
        QCOMPARE(model.countdownText(), u"1 秒后刷新 · 余额 ¥56.78"_s);
        QCOMPARE(model.secondsLeft(), 1);

        // Past the expiry by the clock alone (no timer has fired yet): the code is gone, the
        // status line loads, and the count never goes below zero.
        scenario().clock().advance(std::chrono::milliseconds(2));
        // The clock stands at 60.001 s, so these getters must compare with it when they are read.
        QVERIFY(!model.hasCode());
        QCOMPARE(model.payload(), QString());
        QVERIFY(!model.expiresAt().isValid());
        QCOMPARE(model.status(), CampusCodeSheetModel::Status::Loading);
        QCOMPARE(model.countdownText(), QString());
        QCOMPARE(model.secondsLeft(), 0);
        QCOMPARE(model.headerLine(), u"向收银员出示此码"_s);
    }

    void oneRequestPerCode()
    {
        CampusCodeSheetModel &model = opened();
        QCOMPARE(codeFetches(), 1);
        const QString first = model.payload();
        const int ring = model.ringRevision();
        // Holding the answer keeps the second fetch open, so the Loading state between two codes
        // can be observed.
        scenario().holdCampus();
        scenario().advanceSeconds(60);
        QCOMPARE(codeFetches(), 2);
        QCOMPARE(model.status(), CampusCodeSheetModel::Status::Loading);
        QCOMPARE(model.ringStart(), 0.0);
        scenario().releaseCampus();
        QCOMPARE(model.status(), CampusCodeSheetModel::Status::Ready);
        QVERIFY(model.payload() != first);
        QCOMPARE(model.ringStart(), 1.0);
        QVERIFY(model.ringRevision() >= ring + 2);
        // "刷新" while a fetch runs shares it.
        scenario().holdCampus();
        // Two calls during one held fetch raise the count only from 2 to 3.
        model.refresh();
        model.refresh();
        scenario().releaseCampus();
        QCOMPARE(codeFetches(), 3);
    }

    void failureAndRetry()
    {
        scenario().failCampusCode(u"一卡通系统维护中"_s);
        CampusCodeSheetModel &model = opened();
        QCOMPARE(model.status(), CampusCodeSheetModel::Status::Failure);
        QCOMPARE(model.statusKey(), u"failure"_s);
        QCOMPARE(model.failureMessage(), u"一卡通系统维护中"_s);
        QCOMPARE(model.payload(), QString());
        // No timer after a failure: nothing is fetched until the student retries.
        scenario().advanceSeconds(120);
        // 120 s is twice the life of a code, so an automatic refresh would have shown up here.
        QCOMPARE(codeFetches(), 1);

        scenario().serveCampusCode(codeFields());
        scenario().holdCampus();
        model.refresh();
        scenario().settle();
        QCOMPARE(model.status(), CampusCodeSheetModel::Status::Loading);
        // The old message disappears when the retry begins, not when it succeeds.
        QCOMPARE(model.failureMessage(), QString());
        scenario().releaseCampus();
        QCOMPARE(model.status(), CampusCodeSheetModel::Status::Ready);
        QCOMPARE(codeFetches(), 2);
    }

    void aPaymentReplacesTheCode()
    {
        CampusCodeSheetModel &model = opened();
        // This opening read of 100.00 is what the later balance is measured against.
        QCOMPARE(balanceReads(), 1);
        scenario().spend(u"12.50"_s, u"一食堂"_s);
        // Long enough for the next balance read, which finds 100.00 - 12.50 = 87.50.
        scenario().advanceSeconds(3);
        QVERIFY(model.paid());
        QCOMPARE(model.headerLine(), u"已完成支付"_s);
        QCOMPARE(model.paidAmount(), 12.5);
        QCOMPARE(model.paidBalance(), 87.5);
        QCOMPARE(model.paidMerchant(), u"一食堂"_s);
        // The code is dropped and never fetched again while the sheet stays open.
        QVERIFY(!scenario().codeVisible());
        QVERIFY(!model.hasCode());
        scenario().advanceSeconds(180);
        QCOMPARE(codeFetches(), 1);
        // The opening read and the one that found the payment; the further 180 s add none.
        QCOMPARE(balanceReads(), 2);
    }

    void leavingTheForeground()
    {
        CampusCodeSheetModel &model = opened();
        QCOMPARE(balanceReads(), 1);
        scenario().setForeground(false);
        QVERIFY(!model.hasCode());
        QCOMPARE(model.payload(), QString());
        QVERIFY(model.watch()->isPaused());
        // Ten times the 3 s within which the payment test sees a new read, so a watch still
        // running would raise the count.
        scenario().advanceSeconds(30);
        QCOMPARE(balanceReads(), 1);
        QCOMPARE(codeFetches(), 1);

        // Back: a new code and a balance read at once.
        scenario().setForeground(true);
        QVERIFY(!model.watch()->isPaused());
        QCOMPARE(balanceReads(), 2);
        QCOMPARE(codeFetches(), 2);
        QVERIFY(model.hasCode());
    }

    void theSheetGoing()
    {
        CampusCodeSheetModel &model = opened();
        QVERIFY(scenario().codeVisible());
        model.dispose();
        // The code is let go a turn later, after the sheet stopped listening.
        QVERIFY(scenario().codeVisible());
        // Runs the deferred release; without it the code would still be visible.
        scenario().settle();
        QVERIFY(!scenario().codeVisible());
        QVERIFY(model.watch()->isDisposed());
        // Covers the next balance read and the 60 s refresh, so unchanged counters prove that both
        // have stopped.
        scenario().advanceSeconds(120);
        QCOMPARE(balanceReads(), 1);
        QCOMPARE(codeFetches(), 1);

        // A sheet closed before its first frame asks for nothing.
        CampusCodeSheetModel unopened;
        // Neither start() nor setLifecycle() is called, so dispose() has to cope with a
        // half-prepared model. The count of 1 belongs to the first sheet.
        unopened.setCampus(&scenario().campus());
        unopened.dispose();
        scenario().settle();
        QCOMPARE(codeFetches(), 1);
    }
};

QIHE_TEST_MAIN(CampusCodeSheetModelTest)

#include "tst_campus_code_sheet_model.moc"
