/*
 * Turns plain QML values into ops types and plants them as handlers in the fixture's fake
 * repository, where the controller meets them on its next call. Planting an answer requests
 * nothing by itself, so a test sets its answers first and then starts, refreshes or acts on a
 * page. One fixture and one parent object for the view models carry the shared state, and reset()
 * replaces both together. Calls that release held work drain the event queue before they return;
 * start() and refresh() wait for their future instead.
 */
#include "ops_scenario.h"

#include "core/network/v2_failure.h"
#include "features/ops/presentation/announcement_banners_model.h"
#include "features/ops/presentation/announcement_center_model.h"
#include "features/ops/presentation/announcement_dialog_model.h"
#include "features/ops/presentation/module_notice_model.h"

#include <QClipboard>
#include <QQmlEngine>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <stdexcept>

namespace qihe::testing {

namespace {

// Goes through JSON text to get from Qt's value types to Json. Only a map or a list makes a
// document here: a bare number or string gives a null one, whose text is empty.
Json jsonOf(const QVariant &value)
{
    const QJsonDocument document = QJsonDocument::fromVariant(value);
    return Json::parse(document.toJson(QJsonDocument::Compact).toStdString());
}

ops::OpsBootstrap bootstrapOf(const QVariantMap &data)
{
    const Json json = jsonOf(data);
    // A scenario without "update" means that no update is offered. The default applies only when
    // the key is absent; an explicit null is passed on to fromJson().
    const Json update = json.contains("update") ? json["update"] : Json {{"policy", "none"}};
    return ops::OpsBootstrap::fromJson(json, ops::UpdateDecision::fromJson(update));
}

ops::TextSet keysOf(const QVariant &list)
{
    // A key missing from the map arrives as an invalid QVariant, which converts to an empty list
    // and so to an empty set.
    return ops::TextSet::fromList(list.toStringList());
}

ops::UpdateInstallPhase phaseOf(const QString &name)
{
    using Phase = ops::UpdateInstallPhase;
    static const QMap<QString, Phase> phases {
        {QStringLiteral("downloading"), Phase::downloading},
        {QStringLiteral("verifying"), Phase::verifying},
        {QStringLiteral("installing"), Phase::installing},
        {QStringLiteral("failed"), Phase::failed},
        {QStringLiteral("permissionRequired"), Phase::permissionRequired},
    };
    // QMap::value() would answer an unknown name with a value-initialised phase, so a typo in a
    // test has to be stopped here.
    if (!phases.contains(name))
        throw std::invalid_argument("unknown install phase");
    return phases.value(name);
}

} // namespace

OpsScenario::OpsScenario(QObject *parent)
    : QObject(parent)
{
    // Every other method dereferences m_fixture unchecked, so it has to exist from construction
    // on.
    reset();
}

OpsScenario::~OpsScenario()
{
    clear();
}

void OpsScenario::clear()
{
    // The models follow the controller: they go first.
    delete m_models;
    // reset() and the destructor both come through here, the first time with nothing made yet; a
    // null pointer keeps the delete harmless.
    m_models = nullptr;
    releaseConfirm();
    m_fixture.reset();
}

void OpsScenario::reset()
{
    clear();
    m_fixture = std::make_unique<OpsFixture>();
    m_models = new QObject(this);
    m_confirmations = 0;
    // Lets QML bindings on the count see it fall back to 0.
    emit confirmationsChanged();
}

template <typename Model> Model *OpsScenario::adopt(Model *model)
{
    // The parent decides the lifetime: clear() deletes the model along with m_models, and the QML
    // engine does not collect a returned object that has a parent.
    model->setParent(m_models);
    return model;
}

void OpsScenario::start(const QVariantMap &bootstrap, const QVariantMap &local)
{
    ops::OpsState::Local state;
    state.readRevisionKeys = keysOf(local.value(QStringLiteral("read")));
    state.dismissedRevisionKeys = keysOf(local.value(QStringLiteral("dismissed")));
    const ops::OpsBootstrap fetched = bootstrapOf(bootstrap);
    // Both handlers must stand before start() runs. The restored state carries the read and
    // dismissed keys with an empty bootstrap, so the scenario's content comes from the fetch
    // alone.
    m_fixture->repository->onRestore
        = [state](const ops::AppIdentity &) { return ops::OpsState(ops::OpsBootstrap(), state); };
    m_fixture->repository->onBootstrap = [fetched](const ops::AppIdentity &) { return fetched; };
    waitForFuture(m_fixture->ops->start());
}

void OpsScenario::refresh()
{
    waitForFuture(m_fixture->ops->bootstrap(true));
}

void OpsScenario::serve(const QVariantMap &bootstrap)
{
    const ops::OpsBootstrap fetched = bootstrapOf(bootstrap);
    m_fixture->repository->onBootstrap = [fetched](const ops::AppIdentity &) { return fetched; };
}

void OpsScenario::failBootstraps()
{
    // The return type is spelled out because a body that only throws would deduce void.
    m_fixture->repository->onBootstrap = [](const ops::AppIdentity &) -> ops::OpsBootstrap {
        throw std::runtime_error("backend unreachable");
    };
}

void OpsScenario::serveAnnouncements(const QVariantList &announcements)
{
    const QList<ops::AppAnnouncement> list = ops::OpsBootstrap::parseAnnouncements(jsonOf(announcements));
    m_fixture->repository->onAnnouncements = [list](const ops::AppIdentity &) { return list; };
}

void OpsScenario::failAnnouncements()
{
    m_fixture->repository->onAnnouncements = [](const ops::AppIdentity &) -> QList<ops::AppAnnouncement> {
        throw std::runtime_error("backend unreachable");
    };
}

void OpsScenario::serveUpdateCheck(const QVariantMap &decision)
{
    const ops::UpdateDecision read = ops::UpdateDecision::fromJson(jsonOf(decision));
    m_fixture->repository->onCheckUpdate = [read](const ops::AppIdentity &) { return read; };
}

void OpsScenario::failUpdateCheck(const QString &message)
{
    m_fixture->repository->onCheckUpdate = [message](const ops::AppIdentity &) -> ops::UpdateDecision {
        throw network::V2Failure(503, QStringLiteral("unavailable"), message);
    };
}

void OpsScenario::hold(const QString &call)
{
    m_fixture->repository->hold(call);
}

void OpsScenario::release(const QString &call)
{
    m_fixture->repository->release(call);
    drainEvents();
}

void OpsScenario::installTo(
    const QString &phase, double receivedBytes, double totalBytes, const QString &message)
{
    using Phase = ops::UpdateInstallPhase;
    const std::optional<ops::ReleaseArtifact> release = m_fixture->ops->decision().target();
    if (!release)
        throw std::logic_error("no release is offered");
    SteeredInstaller &installer = *m_fixture->installer;
    // Wipes what an earlier installTo() left, so that a "failed" install does not make the next
    // one fail too.
    installer.failure.reset();
    installer.states.clear();
    const Phase wanted = phaseOf(phase);
    switch (wanted) {
    case Phase::failed:
        // An empty message still sets the failure.
        installer.failure = message;
        break;
    case Phase::permissionRequired:
        installer.states = {ops::UpdateInstallState(Phase::permissionRequired)};
        break;
    default:
        // installTo("downloading", 512, 2048) lands here with the state (downloading, 512, 2048).
        // The return skips startInstall() below, which serves the two phases that end by
        // themselves.
        m_fixture->holdInstallAt(
            {ops::UpdateInstallState(wanted, qint64(receivedBytes), qint64(totalBytes))}, *release);
        return;
    }
    m_fixture->ops->installController()->startInstall(*release);
    drainEvents();
}

void OpsScenario::releaseInstall()
{
    m_fixture->installer->open();
    drainEvents();
}

QStringList OpsScenario::installs() const
{
    return m_fixture->installer->installs;
}

int OpsScenario::permissionOpens() const
{
    return m_fixture->installer->permissionOpens;
}

void OpsScenario::advanceSeconds(double seconds)
{
    // 1.5 seconds become 1,500,000 microseconds; the cast drops any smaller fraction.
    m_fixture->timers.advance(std::chrono::microseconds(qint64(seconds * 1e6)));
}

void OpsScenario::settle()
{
    drainEvents();
}

int OpsScenario::calls(const QString &call) const
{
    return m_fixture->repository->count(call);
}

QStringList OpsScenario::openedLinks() const
{
    QStringList links;
    // The unique_ptr does not pass this method's constness on to the fixture; without as_const the
    // loop would use the non-const begin(), which can detach a shared Qt list.
    for (const QUrl &url : std::as_const(m_fixture->links.opened))
        links.append(url.toString());
    return links;
}

QString OpsScenario::clipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

void OpsScenario::clearClipboard()
{
    // The clipboard belongs to the application, not the fixture, so reset() leaves copied text in
    // place.
    QGuiApplication::clipboard()->clear();
}

bool OpsScenario::isRead(const QString &revisionKey) const
{
    return m_fixture->ops->readRevisionKeys().contains(revisionKey);
}

bool OpsScenario::isDismissed(const QString &revisionKey) const
{
    return m_fixture->ops->dismissedRevisionKeys().contains(revisionKey);
}

int OpsScenario::unreadCount() const
{
    return m_fixture->ops->unreadAnnouncementCount();
}

void OpsScenario::holdConfirm()
{
    m_confirmGate = std::make_shared<QPromise<void>>();
    m_confirmGate->start();
}

void OpsScenario::releaseConfirm()
{
    // Finishing comes before dropping the gate, as a QPromise destroyed unfinished cancels its
    // future. Without a held confirm this does nothing.
    if (m_confirmGate)
        m_confirmGate->finish();
    m_confirmGate.reset();
}

ops::AnnouncementBannersModel *OpsScenario::banners(const QString &placement)
{
    using Placement = ops::AnnouncementBannersModel::Placement;
    const Placement where = placement == QLatin1String("login") ? Placement::login : Placement::home;
    return adopt(new ops::AnnouncementBannersModel(m_fixture->ops.get(), where));
}

ops::OpsController *OpsScenario::controller() const
{
    // The fixture owns it: the engine must not collect it once QML has seen it.
    QQmlEngine::setObjectOwnership(m_fixture->ops.get(), QQmlEngine::CppOwnership);
    return m_fixture->ops.get();
}

void OpsScenario::writeInCampusZone(ops::AnnouncementCenterModel *center)
{
    // A fixed zone makes the shown times independent of the machine: 02:00 UTC reads 10:00.
    if (center)
        center->setTimeZone(QTimeZone(QByteArrayLiteral("Asia/Shanghai")));
}

ops::AnnouncementDialogModel *OpsScenario::dialog(const QVariantMap &announcement)
{
    const ops::AppAnnouncement read = ops::AppAnnouncement::fromJson(jsonOf(announcement));
    // The gate is looked up when the action runs, not when the dialog is made. The count rises
    // first, so a held confirmation is already counted while it waits.
    auto confirm = [this]() -> async::Completion {
        ++m_confirmations;
        emit confirmationsChanged();
        return m_confirmGate ? m_confirmGate->future() : async::completed();
    };
    return adopt(new ops::AnnouncementDialogModel(read, confirm, m_fixture->timers));
}

ops::ModuleNoticeModel *OpsScenario::notice(const QString &featureKey)
{
    return adopt(new ops::ModuleNoticeModel(m_fixture->ops.get(), featureKey));
}

} // namespace qihe::testing
