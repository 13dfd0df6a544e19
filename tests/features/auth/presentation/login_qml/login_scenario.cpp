/*
 * Backs the login page's tests with a stack of visits, each a full set of fakes, controllers and
 * page model. reset() pushes a new visit, and the other calls go through current() to the newest,
 * so handlers, recorded attempts and virtual time start afresh with it. The serve, accept, refuse
 * and fail calls install handlers that the fake repositories run when the page later asks;
 * advance() then moves virtual time and drains the event loop, which lets held answers arrive.
 */
#include "login_scenario.h"

#include "../auth_pages_fixture.h"
#include "../reset/reset_fixture.h"

#include "core/text/json.h"
#include "features/ops/presentation/announcement_dialog_model.h"

#include <QQmlEngine>

namespace qihe::testing {

namespace {

// An absent value becomes an empty part, so each recorded attempt keeps its four parts.
QString orEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

} // namespace

struct LoginScenario::Visit
{
    // Declared before the model, whose constructor takes the controllers, clock and timers from
    // it.
    AuthPagesFixture f;
    QStringList signIns;
    std::unique_ptr<auth::LoginPageModel> model;
    std::vector<std::shared_ptr<FakeResetRepository>> resetBackends;

    Visit()
        : model(std::make_unique<auth::LoginPageModel>(f.auth.get(), f.ops.get(), f.clock, f.timers))
    { }

    ~Visit()
    {
        // The model goes before the controllers it follows.
        model.reset();
    }

    // A sign-in without a captcha gives "2024010101|pw||"; an absent id and an empty one look the
    // same.
    void record(
        const QString &u, const QString &p, const std::optional<QString> &id, const std::optional<QString> &c)
    {
        signIns.append(QStringList {u, p, orEmpty(id), orEmpty(c)}.join(QLatin1Char('|')));
    }
};

LoginScenario::LoginScenario(QObject *parent)
    : QObject(parent)
{
    reset();
}

// The loop is explicit because a vector does not promise the order in which it destroys its
// elements.
LoginScenario::~LoginScenario()
{
    // Last made, first gone: each visit's link opener puts back the one before it.
    while (!m_visits.empty())
        m_visits.pop_back();
}

// Needs at least one visit, which the constructor's reset() provides.
LoginScenario::Visit &LoginScenario::current() const
{
    return *m_visits.back();
}

auth::LoginPageModel *LoginScenario::model() const
{
    return current().model.get();
}

QObject *LoginScenario::ops() const
{
    return current().f.ops.get();
}

void LoginScenario::reset()
{
    m_visits.push_back(std::make_unique<Visit>());
    // Signed out without a failure, as after start-up with nothing stored.
    Visit &v = current();
    // This handler does not call record(), so signIns() starts empty for the test.
    v.f.repo->onSignIn = [](auto, auto, auto, auto) -> auth::AuthSession {
        throw auth::AuthFailure(auth::AuthFailureKind::validation, QStringLiteral("x"));
    };
    AuthPagesFixture::run(v.f.auth->signIn(QStringLiteral(" "), QStringLiteral("x")));
    v.f.auth->clearFailure();
    // Removed so that this refusal does not answer the test's own sign-ins.
    v.f.repo->onSignIn = {};
    emit modelChanged();
}

void LoginScenario::serveOps(const QVariantMap &features, const QVariantList &announcements)
{
    QMap<QString, ops::FeatureToggle> toggles;
    for (auto it = features.cbegin(); it != features.cend(); ++it) {
        const QVariantMap toggle = it.value().toMap();
        // A switch without "enabled" counts as on: {"notice": "n"} gives an enabled toggle with
        // the notice n.
        toggles.insert(it.key(),
            ops::FeatureToggle(toggle.value(QStringLiteral("enabled"), true).toBool(),
                toggle.value(QStringLiteral("notice")).toString(), ops::AnnouncementSeverity::warning));
    }
    QList<ops::AppAnnouncement> served;
    for (const QVariant &entry : announcements) {
        const QVariantMap map = entry.toMap();
        ops::AppAnnouncement::Fields fields;
        fields.id = map.value(QStringLiteral("id")).toString();
        fields.title = map.value(QStringLiteral("title")).toString();
        fields.summary = map.value(QStringLiteral("summary")).toString();
        fields.severity = ops::AnnouncementSeverity::info;
        fields.placements = ops::TextSet::fromList({ops::kPlacementLogin.toString()});
        // A missing "dismissible" reads as false.
        fields.dismissible = map.value(QStringLiteral("dismissible")).toBool();
        served.append(ops::AppAnnouncement(fields));
    }
    current().f.serveOps(toggles, served);
}

void LoginScenario::acceptSignIns()
{
    // The pointer stays valid when m_visits grows, since each visit is its own heap object. The
    // handler keeps recording into this visit even after reset() has made a newer one.
    Visit *v = &current();
    v->f.repo->onSignIn = [v](QString u, QString p, std::optional<QString> id, std::optional<QString> c) {
        v->record(u, p, id, c);
        return v->f.session();
    };
}

void LoginScenario::refuseSignIns(const QString &message)
{
    Visit *v = &current();
    v->f.repo->onSignIn = [v, message](QString u, QString p, std::optional<QString> id,
                              std::optional<QString> c) -> auth::AuthSession {
        // Recorded before the throw, so refused attempts appear in signIns() too.
        v->record(u, p, id, c);
        throw auth::AuthFailure(auth::AuthFailureKind::rejected, message);
    };
}

void LoginScenario::refuseWithCaptcha(const QString &challengeId, bool decodable)
{
    Visit *v = &current();
    // The challenge is built once, here: its 120 seconds run from this call, not from the sign-in,
    // and repeated refusals carry the same challenge. After advance(120000) its expiry is reached.
    const auth::AuthFailure refusal = v->f.captchaRefusal(
        v->f.captcha(challengeId, decodable ? samplePng() : QByteArray("not a picture")));
    v->f.repo->onSignIn = [v, refusal](QString u, QString p, std::optional<QString> id,
                              std::optional<QString> c) -> auth::AuthSession {
        v->record(u, p, id, c);
        throw refusal;
    };
}

QStringList LoginScenario::signIns() const
{
    return current().signIns;
}

void LoginScenario::holdAnswers(int milliseconds)
{
    current().f.holdAnswers(std::chrono::milliseconds(milliseconds));
}

void LoginScenario::advance(int milliseconds)
{
    current().f.advance(std::chrono::milliseconds(milliseconds));
}

QString LoginScenario::phase() const
{
    return auth::nameOf(current().f.auth->state().phase());
}

// Call it before holding answers: run() turns the event loop at most 200 times and does not move
// virtual time, so a held read would fail the test.
void LoginScenario::failRestore(const QString &message)
{
    Visit &v = current();
    v.f.repo->onRead = [message] { throw auth::AuthFailure(auth::AuthFailureKind::storage, message); };
    AuthPagesFixture::run(v.f.auth->restore());
}

// Counted on the current visit's repository, so reset() begins a new count.
int LoginScenario::restores() const
{
    return current().f.repo->count(QStringLiteral("read"));
}

void LoginScenario::failHelpLinks()
{
    current().f.repo->onHelpLinks = []() -> auth::HelpLinks {
        throw auth::AuthFailure(auth::AuthFailureKind::network, QStringLiteral("网络连接失败"));
    };
}

QStringList LoginScenario::opened() const
{
    QStringList urls;
    for (const QUrl &url : current().f.links.opened)
        urls << url.toString();
    return urls;
}

void LoginScenario::setOpenerAnswer(bool opens)
{
    current().f.links.answer = opens;
}

QObject *LoginScenario::createPasswordReset()
{
    Visit &v = current();
    auto backend = std::make_shared<FakeResetRepository>(v.f.timers);
    // The flow's start is held on virtual time: the page stays in its first view.
    backend->delay = std::chrono::hours(1);
    // The visit shares ownership, so the backend stays even if the collector takes the controller
    // early.
    v.resetBackends.push_back(backend);
    auto *controller = new auth::PasswordResetController(backend, {}, v.f.clock, v.f.timers);
    // No C++ code here deletes the controller; the QML engine's collector does.
    QQmlEngine::setObjectOwnership(controller, QQmlEngine::JavaScriptOwnership);
    return controller;
}

QObject *LoginScenario::createNotice()
{
    Visit &v = current();
    const ops::AppAnnouncement announcement = ops::AppAnnouncement::fromJson(Json {{"id", "notice-1"},
        {"revision", 1}, {"title", "系统维护通知"}, {"body", "今晚 22:00 起统一认证维护。"}, {"actionType", "copy"},
        {"actionLabel", "复制通知"}, {"actionValue", "维护"}});
    // The action passed in is already complete when it returns, so confirming waits for nothing.
    auto *model = new ops::AnnouncementDialogModel(announcement, [] { return async::completed(); }, v.f.timers);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

} // namespace qihe::testing
