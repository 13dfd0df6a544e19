// The feedback page over the controller and the fake repository: the page's own check of the
// description, the field limits counted in characters, what a success keeps and clears, the
// failures that keep the typed text, one submission at a time, the history's loads, bodies,
// status pills and replies, and results that arrive after the page closed.
#include "features/ops/presentation/feedback_page_model.h"
#include "ops_fixture.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::ops;
using namespace qihe::testing;

namespace {

const QString kTooShort = QStringLiteral("请至少输入 4 个字描述遇到的问题或建议");
const QString kRefused = QStringLiteral("请选择反馈分类，填写 4 至 2000 字的内容，联系方式最多 80 字");

FeedbackReceiptItem entry(const QString &status, std::optional<QString> reply = std::nullopt)
{
    return FeedbackReceiptItem({QStringLiteral("课表不显示"), status, std::move(reply), kNow});
}

} // namespace

class FeedbackPageModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<OpsFixture> fixture;

    std::unique_ptr<FeedbackPageModel> page()
    {
        auto model = std::make_unique<FeedbackPageModel>(fixture->ops.get(), QTimeZone::utc());
        drainEvents();
        return model;
    }

private Q_SLOTS:
    void init()
    {
        fixture = std::make_unique<OpsFixture>();
        fixture->start(Served {});
    }
    void cleanup() { fixture.reset(); }

    // The page refuses fewer than 4 UTF-16 units after trimming; the controller counts
    // characters and refuses what the page let through below 4 of them.
    void shortDescriptions_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("sent");
        QTest::addRow("three characters") << QStringLiteral("课表错") << kTooShort << 0;
        QTest::addRow("blanks around three") << QStringLiteral("\u3000 课表错 \n") << kTooShort << 0;
        QTest::addRow("two beyond the BMP") << QStringLiteral("\U0001F600\U0001F601") << kRefused << 0;
        QTest::addRow("four characters") << QStringLiteral("课表错了") << QString() << 1;
    }

    void shortDescriptions()
    {
        QFETCH(QString, content);
        const auto model = page();
        model->editContent(content);
        model->submit();
        drainEvents();
        QTEST(model->error(), "error");
        QTEST(fixture->repository->count(QStringLiteral("submitFeedback")), "sent");
        if (!model->error().isEmpty())
            QCOMPARE(model->content(), content);
    }

    // The fields keep at most 2000 and 80 characters; a character beyond the BMP counts once
    // and is never cut in half.
    void limits()
    {
        const auto model = page();
        const QString emoji = QStringLiteral("\U0001F600");
        model->editContent(QString(1999, u'字') + emoji + emoji);
        QCOMPARE(model->content(), QString(1999, u'字') + emoji);
        QCOMPARE(model->content().size(), 2001);
        model->editContact(emoji.repeated(81));
        QCOMPARE(model->contact(), emoji.repeated(80));

        // What the field keeps the controller takes.
        model->editContent(emoji.repeated(2000));
        model->editContact(emoji.repeated(80));
        model->submit();
        drainEvents();
        QVERIFY(model->submitted());
        QCOMPARE(fixture->repository->count(QStringLiteral("submitFeedback")), 1);
    }

    void editClearsTheError()
    {
        const auto model = page();
        model->submit();
        QCOMPARE(model->error(), kTooShort);
        model->editContent(QStringLiteral("课"));
        QVERIFY(model->error().isEmpty());
        model->submit();
        model->editContact(QStringLiteral("qq"));
        QCOMPARE(model->error(), kTooShort);
    }

    // A success clears the description only, shows the banner and loads the history again;
    // "查看记录" then shows it without another load.
    void success()
    {
        const auto model = page();
        QCOMPARE(fixture->repository->count(QStringLiteral("myFeedback")), 1);
        model->selectCategory(QStringLiteral("grades"));
        model->setDiagnostics(false);
        model->editContact(QStringLiteral(" me@example.com "));
        model->editContent(QStringLiteral(" 成绩页打不开 "));
        fixture->repository->onMyFeedback = [] { return QList<FeedbackReceiptItem> {entry("open")}; };
        model->submit();
        QVERIFY(model->submitting());
        model->submit();
        drainEvents();
        QCOMPARE(fixture->repository->count(QStringLiteral("submitFeedback")), 1);
        const Json sent = fixture->repository->lastArguments(QStringLiteral("submitFeedback"));
        QCOMPARE(QString::fromStdString(sent.dump()).contains(QStringLiteral("成绩页打不开")), true);
        QVERIFY(!model->submitting());
        QVERIFY(model->submitted());
        QCOMPARE(model->successMessage(), QStringLiteral("已为本机保存匿名回执，维护者回复后可在「我的记录」查看。"));
        QVERIFY(model->content().isEmpty());
        QCOMPARE(model->contact(), QStringLiteral(" me@example.com "));
        QCOMPARE(model->category(), QStringLiteral("grades"));
        QCOMPARE(model->diagnostics(), false);
        QCOMPARE(fixture->repository->count(QStringLiteral("myFeedback")), 2);
        QCOMPARE(model->segmentLabels().last(), QStringLiteral("我的记录 (1)"));

        model->showHistory();
        QCOMPARE(model->segment(), 1);
        QCOMPARE(fixture->repository->count(QStringLiteral("myFeedback")), 2);
        model->dismissSuccess();
        QVERIFY(!model->submitted());
    }

    // A failure keeps everything typed and shows the controller's message, or the page's own
    // when there is none.
    void failures_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("shown");
        QTest::addRow("the backend's message") << QStringLiteral("反馈太频繁") << QStringLiteral("反馈太频繁");
        QTest::addRow("no message") << QString() << QStringLiteral("提交失败，请稍后重试");
    }

    void failures()
    {
        QFETCH(QString, backend);
        fixture->repository->onSubmitFeedback = [backend](const Json &) { return FeedbackSubmitResult::failed(backend); };
        const auto model = page();
        model->editContent(QStringLiteral("页面闪退了两次"));
        model->editContact(QStringLiteral("12345"));
        model->submit();
        drainEvents();
        QTEST(model->error(), "shown");
        QCOMPARE(model->content(), QStringLiteral("页面闪退了两次"));
        QCOMPARE(model->contact(), QStringLiteral("12345"));
        QVERIFY(!model->submitted());
        QCOMPARE(fixture->repository->count(QStringLiteral("myFeedback")), 1);
    }

    // Every tap of "我的记录" loads; a failed load keeps what was listed and shows the panel
    // only while nothing is.
    void history()
    {
        bool failing = false;
        QList<FeedbackReceiptItem> items;
        fixture->repository->onMyFeedback = [&] {
            if (failing)
                throw std::runtime_error("offline");
            return items;
        };
        const auto model = page();
        QCOMPARE(model->historyBody(), FeedbackPageModel::HistoryBody::Empty);
        QCOMPARE(model->segmentLabels().last(), QStringLiteral("我的记录"));
        model->selectSegment(1);
        QCOMPARE(model->historyBody(), FeedbackPageModel::HistoryBody::Loading);
        model->selectSegment(1);
        drainEvents();
        QCOMPARE(fixture->repository->count(QStringLiteral("myFeedback")), 3);

        failing = true;
        model->loadHistory();
        drainEvents();
        QCOMPARE(model->historyBody(), FeedbackPageModel::HistoryBody::Failed);
        QCOMPARE(model->historyFailure(), QStringLiteral("暂时无法拉取历史记录，请稍后重试"));

        failing = false;
        items = {entry("resolved"), entry("in_progress"), entry("closed")};
        model->loadHistory();
        drainEvents();
        QCOMPARE(model->historyBody(), FeedbackPageModel::HistoryBody::List);
        QCOMPARE(model->segmentLabels().last(), QStringLiteral("我的记录 (3)"));
        failing = true;
        model->selectSegment(1);
        drainEvents();
        QCOMPARE(model->historyBody(), FeedbackPageModel::HistoryBody::List);
        QCOMPARE(model->history().size(), 3);
    }

    void cards_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("shownReply");
        QTest::addRow("resolved with a reply") << "resolved" << QVariant(QStringLiteral("已修复")) << "已解决" << "success" << "已修复";
        QTest::addRow("in progress") << "in_progress" << QVariant() << "处理中" << "primary" << "";
        QTest::addRow("closed") << "closed" << QVariant() << "已关闭" << "neutral" << "";
        QTest::addRow("anything else, a reply of blanks") << "Resolved" << QVariant(QStringLiteral(" \u3000\n")) << "待处理"
                                                           << "warning" << "";
    }

    void cards()
    {
        QFETCH(QString, status);
        QFETCH(QVariant, reply);
        const QVariantMap card = feedbackHistoryCard(
            entry(status, reply.isValid() ? std::optional<QString>(reply.toString()) : std::nullopt), QTimeZone::utc());
        QTEST(card.value(QStringLiteral("pill")).toMap().value(QStringLiteral("text")).toString(), "pill");
        QTEST(card.value(QStringLiteral("pill")).toMap().value(QStringLiteral("tone")).toString(), "tone");
        QTEST(card.value(QStringLiteral("reply")).toString(), "shownReply");
        QCOMPARE(card.value(QStringLiteral("time")).toString(), QStringLiteral("2025-03-23 02:00"));
    }

    // Closing the page drops what still arrives; the controller keeps its receipt.
    void resultsAfterClosing()
    {
        fixture->repository->holdReplies();
        auto model = page();
        model->editContent(QStringLiteral("按钮点不动了"));
        model->submit();
        model.reset();
        fixture->repository->releaseReplies();
        drainEvents();
        QCOMPARE(fixture->repository->count(QStringLiteral("submitFeedback")), 1);
        // The controller finished that submission: the next page may send again.
        const auto next = page();
        next->editContent(QStringLiteral("按钮还是点不动"));
        next->submit();
        drainEvents();
        QVERIFY(next->submitted());
    }
};

QIHE_TEST_GUILESS_MAIN(FeedbackPageModelTest)

#include "tst_feedback_page_model.moc"
