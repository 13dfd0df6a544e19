#include "core/platform/keychain_storage.h"

#include <qt6keychain/keychain.h>

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QTimer>

#include <coroutine>
#include <utility>

// Item options. The app's items must be readable while the device is unlocked and never be
// synchronised to other devices. QtKeychain 0.13 has no option for either and sets neither, so
// on Apple the Keychain's defaults apply, which are exactly these (kSecAttrAccessibleWhenUnlocked,
// not synchronizable). The Secret Service has no such options: an item is readable while its
// collection is unlocked (normally the whole login session) and stays on this machine.

namespace qihe::platform {

namespace {

using Operation = SecureStorageOperation;

// What a job reported, copied out while the job still exists: it deletes itself after it signals.
struct JobOutcome
{
    bool finished = false; // false when the job was destroyed without finishing
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text; // what a read job found
};

// `co_await` starts the job and resumes on a later loop turn with its outcome, never inside the
// job's own signal. Resumes also when the job is destroyed without finishing, so no awaiter
// hangs on a job that vanished.
class JobFinished final
{
public:
    explicit JobFinished(QKeychain::Job *job)
        : m_job(job)
        , m_state(std::make_shared<State>())
    { }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiter)
    {
        m_state->waiter = waiter;
        QObject::connect(m_job, &QKeychain::Job::finished, m_job, [state = m_state](QKeychain::Job *job) {
            JobOutcome outcome;
            outcome.finished = true;
            outcome.error = job->error();
            outcome.errorString = job->errorString();
            if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job))
                outcome.text = read->textData();
            state->settle(std::move(outcome));
        });
        QObject::connect(m_job, &QObject::destroyed, [state = m_state] { state->settle(JobOutcome {}); });
        m_job->start();
    }

    void await_resume() const noexcept { }

    const JobOutcome &outcome() const { return m_state->outcome; }

private:
    // Shared with the job's connections, which go when the job does.
    struct State
    {
        std::coroutine_handle<> waiter;
        JobOutcome outcome;
        bool settled = false;

        void settle(JobOutcome result)
        {
            if (settled)
                return;
            settled = true;
            outcome = std::move(result);
            QTimer::singleShot(0, [waiter = waiter] { waiter.resume(); });
        }
    };

    QKeychain::Job *m_job;
    std::shared_ptr<State> m_state;
};

// A job for `key`. Jobs have no parent and are never deleted while they run: QtKeychain's
// Secret Service callbacks keep a plain pointer to their job. Each deletes itself once finished.
template <typename Job> Job *newJob(const QString &service, const QString &key)
{
    auto *job = new Job(service);
    job->setKey(key);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    return job;
}

// On Linux QtKeychain reaches the Secret Service through libsecret, whose replies arrive as GLib
// callbacks. Qt's own event loop without GLib (QT_NO_GLIB=1) never runs them, so a job would
// never finish: such a loop is refused up front instead.
std::optional<QString> unusableEventLoop()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    const auto *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !dispatcher->inherits("QEventDispatcherGlib"))
        return QStringLiteral("the event loop does not run GLib callbacks, which the Secret Service needs");
#endif
    return std::nullopt;
}

// Throws for an operation that could never finish.
void checkEventLoop(Operation operation, const QString &key)
{
    if (const auto problem = unusableEventLoop())
        throw SecureStorageError(operation, key, *problem);
}

// Why a job failed, for SecureStorageError. The store's own message is dropped when it contains
// the value being written: an error must never carry a secret.
QString reasonOf(const JobOutcome &outcome, const QString &value = {})
{
    if (!outcome.finished)
        return QStringLiteral("the request was dropped before it finished");
    QString reason;
    switch (outcome.error) {
    case QKeychain::CouldNotDeleteEntry:
        reason = QStringLiteral("could not delete the item");
        break;
    case QKeychain::AccessDeniedByUser:
        reason = QStringLiteral("access denied by the user");
        break;
    case QKeychain::AccessDenied:
        reason = QStringLiteral("access denied");
        break;
    case QKeychain::NoBackendAvailable:
        reason = QStringLiteral("no secure store available");
        break;
    case QKeychain::NotImplemented:
        reason = QStringLiteral("not supported on this platform");
        break;
    default:
        reason = QStringLiteral("the store failed");
        break;
    }
    const QString detail = outcome.errorString.trimmed();
    if (!detail.isEmpty() && (value.isEmpty() || !detail.contains(value)))
        reason += QStringLiteral(" (%1)").arg(detail);
    return reason;
}

QCoro::Task<std::optional<QString>> readItem(QString service, QString key)
{
    checkEventLoop(Operation::Read, key);
    JobFinished finished(newJob<QKeychain::ReadPasswordJob>(service, key));
    co_await finished;
    const JobOutcome &outcome = finished.outcome();
    if (outcome.finished && outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (!outcome.finished || outcome.error != QKeychain::NoError)
        throw SecureStorageError(Operation::Read, key, reasonOf(outcome));
    co_return outcome.text;
}

QCoro::Task<> writeItem(QString service, QString key, QString value)
{
    checkEventLoop(Operation::Write, key);
    // The Secret Service stores text as a C string: a NUL would silently cut the value short.
    if (value.contains(QChar(u'\0')))
        throw SecureStorageError(
            Operation::Write, key, QStringLiteral("the value contains U+0000, which the store cannot keep"));
    auto *job = newJob<QKeychain::WritePasswordJob>(service, key);
    job->setTextData(value);
    JobFinished finished(job);
    co_await finished;
    const JobOutcome &outcome = finished.outcome();
    if (!outcome.finished || outcome.error != QKeychain::NoError)
        throw SecureStorageError(Operation::Write, key, reasonOf(outcome, value));
}

QCoro::Task<> removeItem(QString service, QString key)
{
    checkEventLoop(Operation::Remove, key);
    JobFinished finished(newJob<QKeychain::DeletePasswordJob>(service, key));
    co_await finished;
    const JobOutcome &outcome = finished.outcome();
    // The Secret Service deletes an absent item without complaint; Apple's Keychain and KWallet
    // report EntryNotFound. Both mean the item is gone.
    if (outcome.finished && outcome.error == QKeychain::EntryNotFound)
        co_return;
    if (!outcome.finished || outcome.error != QKeychain::NoError)
        throw SecureStorageError(Operation::Remove, key, reasonOf(outcome));
}

} // namespace

QString KeychainStorage::defaultService()
{
    return QStringLiteral("qihe-duvu");
}

KeychainStorage::KeychainStorage(QString service)
    : m_service(std::move(service))
{ }

// The operations run as free coroutines over copies, so they never touch a destroyed storage.
QCoro::Task<std::optional<QString>> KeychainStorage::read(QString key)
{
    return readItem(m_service, std::move(key));
}

QCoro::Task<> KeychainStorage::write(QString key, QString value)
{
    return writeItem(m_service, std::move(key), std::move(value));
}

QCoro::Task<> KeychainStorage::remove(QString key)
{
    return removeItem(m_service, std::move(key));
}

std::shared_ptr<SecureStorage> platformSecureStorage()
{
    return std::make_shared<KeychainStorage>();
}

} // namespace qihe::platform
