/*
 * Keeps the state of a feedback form and of the history list beside it. Waiting is done in two
 * detached static coroutines that share a life record with the model, by which they learn after
 * the wait whether it still exists. submit() starts runSubmit(), which on success calls
 * loadHistory(); that starts runLoad(), where a generation number lets the newest load win. State
 * changes are announced by the single signal changed(), so QML rereads the properties bound to it
 * together. Until setOps() has received a controller, submitting and loading do nothing.
 */
#include "features/ops/presentation/feedback_page_model.h"

#include "core/async/detached.h"
#include "core/text/white_space.h"
#include "features/ops/application/ops_controller.h"
#include "features/ops/presentation/ops_format.h"
#include "shared/widgets/haptics.h"
#include "shared/widgets/text_limit.h"

#include <QCoroFuture>

#include <array>

namespace qihe::ops {

namespace {

// Plain pointers to string literals let the table be constexpr; QStrings are made only when
// categories() is read.
struct Category
{
    const char16_t *value;
    const char16_t *label;
};

// categories() hands the entries out in this order. The model starts with "other" chosen, so that
// value has to stay in the table for the initial choice to match an entry.
constexpr std::array<Category, 8> kCategories {{{u"login", u"登录认证"}, {u"schedule", u"课表"},
    {u"grades", u"成绩"}, {u"card", u"校园卡"}, {u"electricity", u"宿舍电费"}, {u"update", u"更新问题"},
    {u"ui", u"界面建议"}, {u"other", u"其他"}}};

bool isCategory(const QString &value)
{
    for (const Category &category : kCategories) {
        if (value == QStringView(category.value))
            return true;
    }
    return false;
}

} // namespace

QVariantMap feedbackStatusPill(const QString &status)
{
    const auto pill = [](const QString &text, const QString &tone) {
        return QVariantMap {{QStringLiteral("text"), text}, {QStringLiteral("tone"), tone}};
    };
    if (status == QLatin1String("resolved"))
        return pill(QStringLiteral("已解决"), QStringLiteral("success"));
    if (status == QLatin1String("in_progress"))
        return pill(QStringLiteral("处理中"), QStringLiteral("primary"));
    if (status == QLatin1String("closed"))
        return pill(QStringLiteral("已关闭"), QStringLiteral("neutral"));
    return pill(QStringLiteral("待处理"), QStringLiteral("warning"));
}

QVariantMap feedbackHistoryCard(const FeedbackReceiptItem &item, const QTimeZone &zone)
{
    // The reply is checked for presence before it is checked for blankness. One with text is
    // passed on with its surrounding white space, while one of spaces only becomes "".
    const std::optional<QString> &reply = item.adminReply();
    return {{QStringLiteral("content"), item.content()}, {QStringLiteral("time"), fmtTime(item.createdAt(), zone)},
        {QStringLiteral("pill"), feedbackStatusPill(item.status())},
        {QStringLiteral("reply"), reply && !text::isBlank(*reply) ? *reply : QString()}};
}

// QML creates the object first and assigns the required controller afterwards. The null passed
// here makes setOps() return at once, so the first load waits for that assignment.
FeedbackPageModel::FeedbackPageModel(QObject *parent)
    : FeedbackPageModel(nullptr, QTimeZone::systemTimeZone(), parent)
{ }

FeedbackPageModel::FeedbackPageModel(OpsController *ops, const QTimeZone &zone, QObject *parent)
    : QObject(parent)
    , m_zone(zone)
{
    setOps(ops);
}

FeedbackPageModel::~FeedbackPageModel()
{
    // The coroutines hold their own shared pointer to the life record, so this flag can still be
    // read after the model is gone. Without it they would write through a dangling pointer.
    m_life->destroyed = true;
}

OpsController *FeedbackPageModel::ops() const
{
    return m_ops;
}

void FeedbackPageModel::setOps(OpsController *ops)
{
    // Null is ignored and does not detach the present controller; giving the same controller again
    // does not reload.
    if (m_ops == ops || !ops)
        return;
    if (m_ops)
        disconnect(m_ops, nullptr, this, nullptr);
    // The load started at the end raises the generation, so a history answer still due from a
    // former controller is dropped.
    m_ops = ops;
    // The version in the switch's subtitle follows the controller's identity.
    connect(m_ops, &OpsController::changed, this, &FeedbackPageModel::changed);
    emit opsChanged();
    // Opening the page loads the history at once, so the segment shows its count early.
    loadHistory();
}

QStringList FeedbackPageModel::segmentLabels() const
{
    const QString history = m_history.isEmpty() ? QStringLiteral("我的记录")
                                                : QStringLiteral("我的记录 (%1)").arg(m_history.size());
    return {QStringLiteral("提交反馈"), history};
}

QVariantList FeedbackPageModel::categories()
{
    QVariantList list;
    for (const Category &category : kCategories) {
        list.append(QVariantMap {{QStringLiteral("value"), QString::fromUtf16(category.value)},
            {QStringLiteral("label"), QString::fromUtf16(category.label)}});
    }
    return list;
}

QVariantMap FeedbackPageModel::texts()
{
    return {{QStringLiteral("title"), QStringLiteral("意见反馈")}, {QStringLiteral("back"), QStringLiteral("返回")},
        {QStringLiteral("categoryHeading"), QStringLiteral("问题分类")},
        {QStringLiteral("contentLabel"), QStringLiteral("问题描述或建议")},
        {QStringLiteral("contentHint"), QStringLiteral("请描述具体场景、页面或报错现象，便于快速定位修复")},
        {QStringLiteral("contactLabel"), QStringLiteral("联系方式（选填）")},
        {QStringLiteral("contactHint"), QStringLiteral("邮箱或 QQ，仅用于必要时跟进问题")},
        {QStringLiteral("diagnosticsTitle"), QStringLiteral("附带匿名环境摘要")},
        {QStringLiteral("submit"), QStringLiteral("提交反馈")}, {QStringLiteral("submitting"), QStringLiteral("正在提交…")},
        {QStringLiteral("successTitle"), QStringLiteral("反馈已提交")},
        {QStringLiteral("viewHistory"), QStringLiteral("查看记录")},
        {QStringLiteral("historyFailedTitle"), QStringLiteral("记录加载失败")}, {QStringLiteral("retry"), QStringLiteral("重试")},
        {QStringLiteral("historyEmptyTitle"), QStringLiteral("暂无反馈记录")},
        {QStringLiteral("historyEmptyMessage"), QStringLiteral("提交反馈后，维护者的处理进展与回复会同步显示在这里。")},
        {QStringLiteral("replyHeading"), QStringLiteral("维护者回复")}};
}

QString FeedbackPageModel::successMessage() const
{
    return m_successMessage.value_or(QStringLiteral("已为本机保存匿名回执，维护者回复后可在「我的记录」查看。"));
}

QString FeedbackPageModel::diagnosticsSubtitle() const
{
    // QML may read this before a controller is set; the version is then empty.
    const QString version = m_ops ? m_ops->identity().displayVersion() : QString();
    return QStringLiteral("仅附带平台、版本 ") + version + QStringLiteral(" 与系统版本，绝不包含学号、密码或令牌。");
}

FeedbackPageModel::HistoryBody FeedbackPageModel::historyBody() const
{
    // Entries win over the other states. With 3 cards listed, a reload keeps showing List while it
    // runs and even when it fails, because runLoad() leaves the old entries in place on failure.
    if (!m_history.isEmpty())
        return HistoryBody::List;
    if (m_historyLoading)
        return HistoryBody::Loading;
    return m_historyFailure ? HistoryBody::Failed : HistoryBody::Empty;
}

QVariantList FeedbackPageModel::history() const
{
    QVariantList cards;
    for (const FeedbackReceiptItem &item : m_history)
        cards.append(feedbackHistoryCard(item, m_zone));
    return cards;
}

void FeedbackPageModel::selectSegment(int index)
{
    if (index != 0 && index != 1)
        return;
    if (index != m_segment) {
        widgets::Haptics::selectionClick();
        m_segment = index;
        emit changed();
    }
    // Stands outside the change test above, so tapping the history segment while it is already
    // open loads again.
    if (index == 1)
        loadHistory();
}

void FeedbackPageModel::showHistory()
{
    if (m_segment == 1)
        return;
    // Neither haptics nor a load here: the success that shows the banner has already called
    // loadHistory().
    m_segment = 1;
    emit changed();
}

void FeedbackPageModel::dismissSuccess()
{
    if (!m_submitted)
        return;
    m_submitted = false;
    emit changed();
}

void FeedbackPageModel::selectCategory(const QString &value)
{
    if (m_submitting || value == m_category || !isCategory(value))
        return;
    widgets::Haptics::selectionClick();
    m_category = value;
    emit changed();
}

void FeedbackPageModel::editContent(const QString &text)
{
    // A successful submission clears the description, so text typed while it runs would be lost if
    // edits were let through.
    if (m_submitting)
        return;
    // changed() follows even when clipping leaves the stored text as it was, so a bound view
    // rereads the text that was kept.
    m_content = widgets::clipCharacters(text, kContentLimit);
    m_error.reset();
    emit changed();
}

void FeedbackPageModel::editContact(const QString &text)
{
    if (m_submitting)
        return;
    m_contact = widgets::clipCharacters(text, kContactLimit);
    emit changed();
}

void FeedbackPageModel::setDiagnostics(bool on)
{
    if (m_submitting || on == m_diagnostics)
        return;
    widgets::Haptics::selectionClick();
    m_diagnostics = on;
    emit changed();
}

void FeedbackPageModel::submit()
{
    if (!m_ops || m_submitting)
        return;
    // Trimming comes before counting: "  abc " has 3 units and is refused. Two emoji of two UTF-16
    // units each make 4 and pass this check.
    const QString content = text::trimmed(m_content);
    // Counted in UTF-16 units here; the controller counts characters and has the last word.
    if (content.size() < kMinContent) {
        m_error = QStringLiteral("请至少输入 4 个字描述遇到的问题或建议");
        emit changed();
        return;
    }
    // Set before the request is made, so a second call returns at the top. The old error and
    // success banner go in the same step, and views learn of it before the controller is called.
    m_submitting = true;
    m_error.reset();
    m_submitted = false;
    emit changed();
    const QString contact = text::trimmed(m_contact);
    // A contact that is empty once trimmed is sent as absent, not as an empty string.
    QFuture<FeedbackSubmitResult> pending = m_ops->submitFeedback(
        m_category, contact.isEmpty() ? std::nullopt : std::optional<QString>(contact), content, m_diagnostics);
    async::runDetached(runSubmit(this, m_life, std::move(pending)));
}

// Static, with the model as a plain pointer, because the model may be destroyed during the wait.
// The life record is a by-value parameter and so lives in the coroutine's frame; it must be
// checked before self is used.
QCoro::Task<> FeedbackPageModel::runSubmit(FeedbackPageModel *self, LifePtr life, QFuture<FeedbackSubmitResult> pending)
{
    // Stays empty when the wait throws, which the code below treats as a failure without a
    // message.
    std::optional<FeedbackSubmitResult> result;
    try {
        FeedbackSubmitResult answered = co_await pending;
        result = std::move(answered);
    } catch (...) { }
    if (life->destroyed)
        co_return;
    self->m_submitting = false;
    if (result && result->success()) {
        // Only the description is cleared; category, contact and the diagnostics choice stay for
        // the next submission.
        self->m_content.clear();
        self->m_successMessage = result->message();
        self->m_submitted = true;
        emit self->changed();
        self->loadHistory();
        co_return;
    }
    // An exception, an absent message and an empty one all end in the fixed text, so the form
    // never fails silently.
    const std::optional<QString> message = result ? result->message() : std::nullopt;
    self->m_error = message && !message->isEmpty() ? *message : QStringLiteral("提交失败，请稍后重试");
    emit self->changed();
}

void FeedbackPageModel::loadHistory()
{
    if (!m_ops)
        return;
    m_historyLoading = true;
    // Clearing the old failure lets a retry with no entries show Loading at once.
    m_historyFailure.reset();
    emit changed();
    // Each load takes the next number. If loads 1 and 2 are both running, the answer to 1 finds
    // itself outdated and changes nothing, not even the loading flag, which now belongs to load 2.
    const qint64 generation = ++m_life->generation;
    async::runDetached(runLoad(this, m_life, generation, m_ops->loadMyFeedback()));
}

QCoro::Task<> FeedbackPageModel::runLoad(
    FeedbackPageModel *self, LifePtr life, qint64 generation, QFuture<QList<FeedbackReceiptItem>> pending)
{
    std::optional<QList<FeedbackReceiptItem>> loaded;
    try {
        QList<FeedbackReceiptItem> items = co_await pending;
        loaded = std::move(items);
    } catch (...) { }
    // Closed meanwhile, or a later load took over.
    if (life->gone(generation))
        co_return;
    self->m_historyLoading = false;
    // A failed load replaces only the failure text; the entries from the last good load remain.
    if (loaded)
        self->m_history = std::move(*loaded);
    else
        self->m_historyFailure = QStringLiteral("暂时无法拉取历史记录，请稍后重试");
    emit self->changed();
}

} // namespace qihe::ops
