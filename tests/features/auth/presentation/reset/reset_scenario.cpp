/*
 * Scripts password-reset visits for Qt Quick tests, turning names and loose maps into typed
 * replies on a fake repository. The constructor opens a first visit through reset(), so there is a
 * current one from the start, and a later reset() puts a new visit on top. The other calls act on
 * the newest visit alone, while older ones stay alive underneath. A test scripts a reply with
 * answer() or fail(), lets the page act, then runs the queued work with settle() or advance().
 */
#include "reset_scenario.h"

#include "reset_fixture.h"

#include <QMetaEnum>

namespace qihe::testing {

namespace {

using Op = auth::PasswordResetOperation;
using Phase = auth::PasswordResetPhase;

// Looks the name up in the enum's Qt meta-object, so Enum has to be registered there. A misspelt
// name ends the run at once instead of passing on as the value -1.
template <typename Enum> Enum enumNamed(const QString &name)
{
    bool ok = false;
    const int value = QMetaEnum::fromType<Enum>().keyToValue(name.toLatin1().constData(), &ok);
    if (!ok)
        qFatal("ResetScenario: no value named %s", qPrintable(name));
    return Enum(value);
}

// The key's presence decides, not its content: an explicitly empty list replaces the fallback,
// which is how a test asks for no required fields.
QStringList listOr(const QVariantMap &map, const char *key, const QStringList &fallback)
{
    return map.contains(QLatin1String(key)) ? map.value(QLatin1String(key)).toStringList() : fallback;
}

} // namespace

ResetScenario::ResetScenario(QObject *parent)
    : QObject(parent)
{
    reset();
}

ResetScenario::~ResetScenario()
{
    // Newest first: each visit's link opener puts back the one installed before it.
    while (!m_visits.empty())
        m_visits.pop_back();
}

// Needs a non-empty m_visits. The constructor's reset() provides the first entry and only the
// destructor removes any.
ResetFixture &ResetScenario::current() const
{
    return *m_visits.back();
}

auth::PasswordResetPageModel *ResetScenario::model() const
{
    return current().page.get();
}

void ResetScenario::reset(const QString &accountName)
{
    // Pushed before the signal, so a binding that reads model() again on modelChanged gets the new
    // page.
    m_visits.push_back(std::make_unique<ResetFixture>(accountName));
    emit modelChanged();
}

void ResetScenario::answer(const QString &operation, const QString &phase, const QVariantMap &progress)
{
    ResetFixture &f = current();
    auth::PasswordResetProgress::Options options = f.live();
    // Counted from the fixture's clock. A missing "expiresIn" means 600 seconds.
    options.expiresAt = f.clock.now() + std::chrono::seconds(progress.value("expiresIn", 600).toInt());
    // A missing or zero cool-down leaves the field as live() set it.
    if (const int cooldown = progress.value("cooldown").toInt())
        options.cooldownUntil = f.clock.now() + std::chrono::seconds(cooldown);
    options.requiredFields = listOr(progress, "requiredFields", options.requiredFields);
    options.methods = listOr(progress, "methods", options.methods);
    options.maskedMobile = progress.value("maskedMobile", options.maskedMobile).toString();
    options.maskedEmail = progress.value("maskedEmail", options.maskedEmail).toString();
    options.question = progress.value("question", options.question).toString();
    // These three fall back to blank or false, not to the live() value, so a reply that should
    // keep a sent method has to name it again.
    options.sentMethod = progress.value("sentMethod").toString();
    options.passwordTips = progress.value("passwordTips").toString();
    options.sessionsRevoked = progress.value("sessionsRevoked").toBool();
    if (progress.contains("officialUrl"))
        options.officialUrl = QUrl(progress.value("officialUrl").toString());
    f.repo->answer(enumNamed<Op>(operation), auth::PasswordResetProgress(enumNamed<Phase>(phase), options));
}

void ResetScenario::fail(const QString &operation, const QString &code, const QVariantMap &details)
{
    auth::PasswordResetFailure::Details d;
    // Copied only when the key is given, so an explicit 0 is passed on, unlike a cool-down of 0 in
    // answer().
    if (details.contains("attemptsRemaining"))
        d.attemptsRemaining = details.value("attemptsRemaining").toLongLong();
    if (details.contains("retryAfterSeconds"))
        d.retryAfterSeconds = details.value("retryAfterSeconds").toLongLong();
    if (details.contains("reason"))
        d.reason = details.value("reason").toString();
    if (details.contains("passwordTips"))
        d.passwordTips = details.value("passwordTips").toString();
    if (details.contains("sessionsRevoked"))
        d.sessionsRevoked = details.value("sessionsRevoked").toBool();
    if (details.contains("officialUrl"))
        d.officialUrl = QUrl(details.value("officialUrl").toString());
    const QString message = details.value("message", QStringLiteral("后端说明：") + code).toString();
    current().repo->fail(enumNamed<Op>(operation), auth::PasswordResetFailure(code, message, d));
}

void ResetScenario::setDelay(int milliseconds)
{
    // Belongs to the current visit's repository, so a delay set before reset() does not carry
    // over.
    current().repo->delay = std::chrono::milliseconds(milliseconds);
}

void ResetScenario::settle()
{
    current().settle();
}

void ResetScenario::advance(int milliseconds)
{
    current().advance(std::chrono::milliseconds(milliseconds));
}

QStringList ResetScenario::operations() const
{
    return current().repo->operations();
}

QStringList ResetScenario::lastBody() const
{
    return current().repo->lastBody();
}

QStringList ResetScenario::opened() const
{
    QStringList urls;
    for (const QUrl &url : current().links.opened)
        urls << url.toString(QUrl::FullyEncoded);
    return urls;
}

void ResetScenario::setOpenerAnswer(bool opens)
{
    current().links.answer = opens;
}

bool ResetScenario::controllerDisposed() const
{
    return current().controller->isDisposed();
}

} // namespace qihe::testing
