#pragma once

#include "core/async/clock.h"
#include "core/platform/secure_storage.h"
#include "features/auth/data/session_store.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qihe::auth {

/// Keeps the signed-in session in the platform's secure store as one item, "qihe.auth.session.v2",
/// bound to the backend origin it was issued by, and removes the items older versions left there.
///
/// The item holds the JSON text {"schemaVersion": 2, "origin": <origin>, "session": <the session's
/// stored form>}. A read ignores (and keeps) a record of another backend; a record it cannot use
/// is deleted. Failures are AuthFailure storage, one message per operation.
///
/// The store does not order its calls (the sign-in controller does). Calls under way keep what they
/// need when the store is destroyed; `clock` must outlive them.
class SecureSessionStore final : public SessionStore
{
public:
    /// `origin` is the standard origin of the backend the app talks to ("https://host[:port]"),
    /// as the sign-in factory derives it from its HTTP client's base address.
    SecureSessionStore(std::shared_ptr<platform::SecureStorage> storage, QString origin,
        const async::Clock &clock = async::systemClock());

    /// The secure-store item of the record.
    static QString itemName();
    /// The items of older versions of the app, in the order they are deleted.
    static QStringList legacyItemNames();

    const QString &origin() const { return m_origin; }

    /// What a read makes of the record's stored text, for the store's own `origin`.
    struct Verdict
    {
        enum Kind { accepted, otherOrigin, bad };
        Kind kind;
        std::optional<AuthSession> session {};
    };
    /// Reads the record's text: `bad` for one that is not a sound record (the read deletes it),
    /// `otherOrigin` for one of another backend, else the session, even an expired one.
    static Verdict judge(const QString &text, const QString &origin, async::Instant now);

    /// Deletes the legacy items one after another, then reads the record. None when there is no
    /// record, when it belongs to another backend (it is kept), or when it is unusable (it is
    /// deleted). The session is returned even when it has expired. Fails with "无法读取安全存储，请重试".
    QCoro::Task<std::optional<AuthSession>> read() override;
    /// Replaces the record; the legacy items are left alone. Fails with "无法保存登录状态，请重试".
    QCoro::Task<> write(AuthSession session) override;
    /// Deletes the record, then the legacy items. Fails with "无法清除本地登录信息，请重试退出"
    /// (the record may be gone by then).
    QCoro::Task<> clear() override;

private:
    std::shared_ptr<platform::SecureStorage> m_storage;
    QString m_origin;
    const async::Clock *m_clock;
};

} // namespace qihe::auth
