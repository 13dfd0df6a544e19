#pragma once

#include "core/text/json.h"
#include "features/campus/application/payment_state.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace qihe::campus {

/// A journal left by a top-up that certainly did not go through.
inline constexpr char16_t kRetryPendingPaymentMessage[] = u"上次充值尚未提交，可修改后重试";
/// A journal left by a top-up whose outcome nobody has checked yet.
inline constexpr char16_t kCheckPendingPaymentMessage[] = u"上次充值结果尚未核对，请先查看余额和交易记录";
/// A journal that could not be read back.
inline constexpr char16_t kUnreadablePendingPaymentMessage[] = u"无法读取上次充值状态，请核对交易记录后继续";

/// The record of a top-up in progress that the account keeps (preference "pendingPayment"). It is
/// written before the order goes out and survives restarts, so that the next session can show an
/// unfinished top-up and a retry can send the same operation id again.
///
/// Its text is compact JSON of one object whose members are, in this order: "operation" (the
/// operation's name), "operationId", "amount" (as typed), "room" (electricity only), "otherStudentId"
/// (a card top-up given another student's id, possibly empty), and "retryable": true only in the
/// rewrite after a failure that certainly did not move money.
class PendingPaymentJournal
{
public:
    PendingPaymentJournal(PaymentOperation operation, QString operationId, QString amount,
        std::optional<QString> room = std::nullopt, std::optional<QString> otherStudentId = std::nullopt);

    PaymentOperation operation() const { return m_operation; }
    const QString &operationId() const { return m_operationId; }
    const QString &amount() const { return m_amount; }
    const std::optional<QString> &room() const { return m_room; }
    const std::optional<QString> &otherStudentId() const { return m_otherStudentId; }

    /// The same entry marked as certainly not paid, so it may be retried.
    PendingPaymentJournal retryable() const;

    Json toJson() const;
    /// The stored form: compact JSON text.
    QString text() const;

    /// The state a session starts from when it finds `text` in the account's journal, or none
    /// when the text does not read: not JSON, not an object, or one of "operationId", "amount",
    /// "room" and "otherStudentId" neither a string nor absent (null counts as absent).
    ///
    /// Only "retryable" being the boolean true with an "operationId" present gives phase failed
    /// (a rejected failure that invites a retry); every other journal is an open outcome. The
    /// failure's message follows "retryable" alone. "operation" other than "cardRecharge", or
    /// missing, counts as electricity. No order is restored.
    static std::optional<PaymentState> restore(QStringView text);

    /// The state when the journal exists but cannot be read (or its read failed): an open outcome
    /// with kUnreadablePendingPaymentMessage and nothing else.
    static PaymentState unreadableState();

private:
    PaymentOperation m_operation;
    QString m_operationId;
    QString m_amount;
    std::optional<QString> m_room;
    std::optional<QString> m_otherStudentId;
    bool m_retryable = false;
};

} // namespace qihe::campus
