#pragma once

#include "core/async/life.h"
#include "features/ops/domain/feedback_receipt_item.h"
#include "features/ops/domain/feedback_submit_result.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("features/ops/application/ops_controller.h")

namespace qihe::ops {

class OpsController;

/// The status pill of a history entry: {"text", "tone"} with tone "success", "primary",
/// "neutral" or "warning" ("已解决", "处理中", "已关闭", "待处理" for any other status).
QVariantMap feedbackStatusPill(const QString &status);

/// One history card: "content", "time" (device-local "YYYY-MM-DD HH:mm"), "pill"
/// (feedbackStatusPill), "reply" (empty when the maintainers' reply is absent or blank).
QVariantMap feedbackHistoryCard(const FeedbackReceiptItem &item, const QTimeZone &zone);

/// The feedback page ("意见反馈"): the form (category, description, contact, the diagnostics
/// choice) and the history of the feedback sent from this device with its status and the
/// maintainers' replies.
///
/// The page holds the typed texts; a failure never clears them. One submission at a time: while
/// one runs the form is disabled and submit() does nothing. Opening (construction) loads the
/// history; so does every choice of the history segment and every successful submission. A
/// submission or load that ends after the page closed changes nothing.
///
/// Stable keys: "feedback.scroll" (the form's list), "feedback.content", "feedback.submit".
class FeedbackPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(FeedbackPageModel)
    Q_PROPERTY(qihe::ops::OpsController *ops READ ops WRITE setOps NOTIFY opsChanged REQUIRED)

    /// 0: the form, 1: the history.
    Q_PROPERTY(int segment READ segment NOTIFY changed)
    /// "提交反馈" and "我的记录", the second with the count of loaded entries while there are some.
    Q_PROPERTY(QStringList segmentLabels READ segmentLabels NOTIFY changed)
    /// The chosen category's value.
    Q_PROPERTY(QString category READ category NOTIFY changed)
    /// {"value", "label"} of the eight categories, in the chips' order.
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    Q_PROPERTY(QString content READ content NOTIFY changed)
    Q_PROPERTY(QString contact READ contact NOTIFY changed)
    Q_PROPERTY(bool diagnostics READ diagnostics NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    /// The message over the form; empty when none.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    /// The success banner is shown, with this message.
    Q_PROPERTY(bool submitted READ submitted NOTIFY changed)
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY changed)
    Q_PROPERTY(QString diagnosticsSubtitle READ diagnosticsSubtitle NOTIFY changed)
    Q_PROPERTY(HistoryBody historyBody READ historyBody NOTIFY changed)
    /// The cards (feedbackHistoryCard), in the order received.
    Q_PROPERTY(QVariantList history READ history NOTIFY changed)
    Q_PROPERTY(bool historyLoading READ historyLoading NOTIFY changed)
    Q_PROPERTY(QString historyFailure READ historyFailure NOTIFY changed)

    /// The page's fixed texts: title, back, categoryHeading, contentLabel, contentHint, contactLabel,
    /// contactHint, diagnosticsTitle, submit, submitting, successTitle, viewHistory,
    /// historyFailedTitle, retry, historyEmptyTitle, historyEmptyMessage, replyHeading.
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    Q_PROPERTY(int contentLimit READ contentLimit CONSTANT)
    Q_PROPERTY(int contactLimit READ contactLimit CONSTANT)

public:
    enum class HistoryBody {
        Loading, ///< a centred spinner: loading with nothing listed
        Failed, ///< "记录加载失败" with "重试"
        Empty, ///< "暂无反馈记录"
        List, ///< the cards
    };
    Q_ENUM(HistoryBody)

    static constexpr int kContentLimit = 2000;
    static constexpr int kContactLimit = 80;
    /// Shorter descriptions (UTF-16 units, trimmed) are refused on the page.
    static constexpr int kMinContent = 4;

    explicit FeedbackPageModel(QObject *parent = nullptr);
    /// Over `ops` with history times written in `zone` (tests).
    FeedbackPageModel(OpsController *ops, const QTimeZone &zone, QObject *parent = nullptr);
    ~FeedbackPageModel() override;

    OpsController *ops() const;
    void setOps(OpsController *ops);

    int segment() const { return m_segment; }
    QStringList segmentLabels() const;
    const QString &category() const { return m_category; }
    static QVariantList categories();
    const QString &content() const { return m_content; }
    const QString &contact() const { return m_contact; }
    bool diagnostics() const { return m_diagnostics; }
    bool submitting() const { return m_submitting; }
    QString error() const { return m_error.value_or(QString()); }
    bool submitted() const { return m_submitted; }
    QString successMessage() const;
    QString diagnosticsSubtitle() const;
    HistoryBody historyBody() const;
    QVariantList history() const;
    bool historyLoading() const { return m_historyLoading; }
    QString historyFailure() const { return m_historyFailure.value_or(QString()); }
    static QVariantMap texts();
    static int contentLimit() { return kContentLimit; }
    static int contactLimit() { return kContactLimit; }

    /// A segment tap: the history segment loads the history every time.
    Q_INVOKABLE void selectSegment(int index);
    /// The success banner's "查看记录": the history as it is, without loading it again.
    Q_INVOKABLE void showHistory();
    Q_INVOKABLE void dismissSuccess();
    /// A category chip; ignored while submitting and for a value that is not a category.
    Q_INVOKABLE void selectCategory(const QString &value);
    /// Edits of the two fields, kept up to their limits; an edit of the description clears the
    /// error. Ignored while submitting.
    Q_INVOKABLE void editContent(const QString &text);
    Q_INVOKABLE void editContact(const QString &text);
    Q_INVOKABLE void setDiagnostics(bool on);
    Q_INVOKABLE void submit();
    Q_INVOKABLE void loadHistory();

signals:
    void opsChanged();
    void changed();

private:
    using LifePtr = async::LifePtr;
    static QCoro::Task<> runSubmit(FeedbackPageModel *self, LifePtr life, QFuture<FeedbackSubmitResult> pending);
    static QCoro::Task<> runLoad(
        FeedbackPageModel *self, LifePtr life, qint64 generation, QFuture<QList<FeedbackReceiptItem>> pending);

    QPointer<OpsController> m_ops;
    QTimeZone m_zone;
    LifePtr m_life = std::make_shared<async::Life>();
    int m_segment = 0;
    QString m_category = QStringLiteral("other");
    QString m_content;
    QString m_contact;
    bool m_diagnostics = true;
    bool m_submitting = false;
    std::optional<QString> m_error;
    bool m_submitted = false;
    std::optional<QString> m_successMessage;
    QList<FeedbackReceiptItem> m_history;
    bool m_historyLoading = false;
    std::optional<QString> m_historyFailure;
};

} // namespace qihe::ops
