/*
 * Prepares everything the home tab shows as plain strings, maps and lists, so that the getters
 * return or lightly combine stored values. setShell() connects the change signals of the shell's
 * controllers to rebuild(), which reads all sources again, replaces the stored values and emits
 * changed() once at the end. User actions go the other way, to the controllers, and their results
 * come back through the same signals. Feature switches are not stored: gate() and
 * openElectricity() read them at the moment of the call.
 */
#include "home_tab_model.h"

#include "core/text/white_space.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/presentation/home/home_shell_model.h"
#include "features/campus/presentation/parts/campus_format.h"
#include "features/ops/application/ops_controller.h"
#include "features/ops/domain/feature_keys.h"
#include "features/ops/presentation/announcement_banners_model.h"
#include "features/ops/presentation/module_notice_model.h"
#include "features/ops/presentation/page_effects.h"

namespace qihe::campus {

namespace {

// Builds the map QML reads for one quick entry. The nested value is turned into a map as well, and
// "grows" is true for every feature except electricity, which asks for a sheet through a signal
// instead of opening a page.
QVariantMap entry(const QString &key, QStringView feature, const QString &pageTitle, const QString &icon,
    home::EntryHue hue, const QString &title, const home::EntryValue &value, const QString &subtitle = {})
{
    return {
        {QStringLiteral("key"), key},
        {QStringLiteral("feature"), feature.toString()},
        {QStringLiteral("pageTitle"), pageTitle},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("hue"), int(hue)},
        {QStringLiteral("title"), title},
        {QStringLiteral("value"), value.toMap()},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("grows"), feature != ops::kFeatureCampusElectricity},
    };
}

} // namespace

using home::pageTitleOf;

HomeTabModel::HomeTabModel(QObject *parent)
    : QObject(parent)
{ }

HomeTabModel::~HomeTabModel()
{
    disconnectAll();
    // The banners' views may still read it while the tab's items go: it leaves on a later turn.
    if (m_banners) {
        // Leaving the parent is what makes the delay work: as a child, the banners model would be
        // deleted at once by the QObject destructor.
        m_banners->setParent(nullptr);
        m_banners->deleteLater();
    }
}

void HomeTabModel::disconnectAll()
{
    // Holds just the connections that lead to rebuild(). The one from the banners model to the
    // shell is not listed; it ends when either of those two is deleted.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

void HomeTabModel::setShell(HomeShellModel *shell)
{
    if (shell == m_shell)
        return;
    disconnectAll();
    if (m_banners)
        m_banners->deleteLater();
    // Deletion happens on a later turn, so the pointer is cleared now. It stays null when there is
    // no shell or the shell has no service operations.
    m_banners = nullptr;
    m_shell = shell;
    if (shell) {
        // Connects one sender's signal to rebuild() and records the connection for
        // disconnectAll(). A null sender is skipped, so a shell without some controller can still
        // be followed.
        const auto follow = [this]<typename Sender>(Sender *sender, void (Sender::*signal)()) {
            if (sender)
                m_connections.append(connect(sender, signal, this, &HomeTabModel::rebuild));
        };
        follow(shell->auth(), &auth::AuthController::stateChanged);
        if (CampusController *campus = shell->campus()) {
            follow(&campus->home(), &HomeController::changed);
            // The signal belongs to the base class, and the template deduces one Sender type from
            // both arguments, so the pointer has to be cast to that base.
            follow(static_cast<ResourceControllerBase *>(&campus->balance()), &ResourceControllerBase::changed);
            follow(static_cast<ResourceControllerBase *>(&campus->electricity()), &ResourceControllerBase::changed);
        }
        if (ops::OpsController *ops = shell->ops()) {
            follow(ops, &ops::OpsController::changed);
            m_banners = new ops::AnnouncementBannersModel(ops, ops::AnnouncementBannersModel::Placement::home, this);
            // The shell is the context object of this connection, so the lambda cannot run with a
            // deleted shell.
            connect(m_banners, &ops::AnnouncementBannersModel::centerRequested, shell,
                [shell] { shell->handleOpsRoute(QStringLiteral("announcements")); });
        }
    }
    // The banners property is notified by this signal, so it is emitted only after the new banners
    // model is in place.
    Q_EMIT shellChanged();
    rebuild();
}

void HomeTabModel::rebuild()
{
    CampusController *campus = m_shell ? m_shell->campus() : nullptr;
    auth::AuthController *auth = m_shell ? m_shell->auth() : nullptr;
    // Returns without touching the stored values or emitting changed(), so the tab keeps its last
    // content when the campus controller is gone or disposed.
    if (!campus || campus->isDisposed())
        return;
    const bool signedIn = auth && auth->state().phase() == auth::AuthPhase::authenticated;
    // The lambda gathers all campus inputs into one View. The sign-in flag goes along so that the
    // last signed-in view stays on show during a sign-out.
    const View &view = m_view.read(
        [campus] {
            return View {campus->home().state(), campus->balance().state(), campus->electricity().state(),
                campus->electricityRoom()};
        },
        signedIn);
    const HomeSnapshot &snapshot = view.snapshot;

    const QString name = snapshot.profile.data ? snapshot.profile.data->name() : QString();
    m_salutation = home::salutation(name);
    m_greeting = format::greetingFor(snapshot.now);
    m_dateLine = format::dateLine(snapshot.now, snapshot.today ? snapshot.today->week() : std::nullopt);

    // signInWarning() is true whenever this text is not empty, so it is cleared first and filled
    // again only while a failure remains.
    m_signInWarning.clear();
    if (signedIn && auth->state().failure())
        m_signInWarning = auth->state().failure()->message() + QStringLiteral("\n当前登录仍然有效，可继续使用。");

    m_card = home::resolveCard(snapshot);
    m_staleText.clear();
    // The note needs both older data and a failure. A failed load without any timetable data gives
    // no note here, since there is nothing out of date to mark.
    if (snapshot.schedule.data && snapshot.schedule.failure)
        m_staleText = format::updatedText(snapshot.schedule.updatedAt, snapshot.now)
            + QStringLiteral(" · 刷新失败，下拉重试");

    using home::EntryHue;
    // The grades entry shows a fixed caption; the other three take their values from the loaded
    // data.
    home::EntryValue gradesCaption;
    gradesCaption.kind = home::EntryValue::Kind::caption;
    gradesCaption.text = QStringLiteral("成绩与绩点");
    m_entries = {
        entry(QStringLiteral("entry.grades"), ops::kFeatureCampusGrades, pageTitleOf(ops::kFeatureCampusGrades),
            QStringLiteral("school"), EntryHue::blue, QStringLiteral("成绩"), gradesCaption),
        entry(QStringLiteral("entry.exams"), ops::kFeatureCampusExams, pageTitleOf(ops::kFeatureCampusExams),
            QStringLiteral("editCalendar"), EntryHue::indigo, QStringLiteral("考试"),
            home::examValue(snapshot.exams, snapshot.upcomingExams.size(), snapshot.undatedExams.size())),
        entry(QStringLiteral("entry.card"), ops::kFeatureCampusCard, pageTitleOf(ops::kFeatureCampusCard),
            QStringLiteral("wallet"), EntryHue::teal, QStringLiteral("校园卡"), home::balanceValue(view.balance)),
        entry(QStringLiteral("entry.electricity"), ops::kFeatureCampusElectricity, QString(),
            QStringLiteral("bolt"), EntryHue::amber, QStringLiteral("宿舍电量"),
            home::electricityValue(view.room, view.electricity),
            home::electricitySubtitle(view.room, view.electricity)),
    };

    // The day is dereferenced below only when this is true, so hasTimeline() must answer false for
    // an absent day.
    m_hasTimeline = home::hasTimeline(snapshot.today);
    // Cleared on every pass; otherwise a day without a timeline would keep the rows of the day
    // before.
    m_timelineRows.clear();
    m_timelineTrailing.clear();
    if (m_hasTimeline) {
        m_timelineTrailing = home::timelineTrailing(*snapshot.today);
        for (const home::TimelineRow &row : home::timelineRows(*snapshot.today, snapshot.now))
            m_timelineRows.append(row.toMap());
    }
    // Emitted last, so that every getter already returns values from the same pass.
    Q_EMIT changed();
}

QString HomeTabModel::greetingLead() const
{
    return m_salutation.isEmpty() ? m_greeting : m_greeting + u'，';
}

QString HomeTabModel::greetingSpoken() const
{
    // With a salutation this reads "早上好，王同学"; without one it is "早上好" with no trailing comma.
    return greetingLead() + m_salutation;
}

void HomeTabModel::retry()
{
    if (m_shell && m_shell->campus() && !m_shell->campus()->isDisposed())
        m_shell->campus()->home().load();
}

void HomeTabModel::clearSignInFailure()
{
    // The warning text is not cleared here. It goes at the next rebuild that finds no failure in
    // the sign-in state.
    if (m_shell && m_shell->auth())
        m_shell->auth()->clearFailure();
}

QVariantMap HomeTabModel::gate(const QString &featureKey) const
{
    ops::OpsController *ops = m_shell ? m_shell->ops() : nullptr;
    // Without the service operations a default toggle stands in, so the map has the same keys
    // either way.
    const ops::FeatureToggle toggle = ops ? ops->feature(featureKey) : ops::FeatureToggle();
    const ops::ModuleNotice notice = ops::moduleNoticeOf(toggle);
    // Switch, page and notice all derive from the one toggle read above, so they cannot disagree
    // within a result.
    return {
        {QStringLiteral("enabled"), toggle.enabled()},
        {QStringLiteral("feature"), featureKey},
        {QStringLiteral("title"), pageTitleOf(featureKey)},
        {QStringLiteral("page"), home::entryPageKey(home::entryPageOf(featureKey, toggle.enabled()))},
        {QStringLiteral("notice"),
            QVariantMap {
                {QStringLiteral("visible"), notice.visible},
                {QStringLiteral("title"), notice.title},
                {QStringLiteral("message"), notice.message},
                {QStringLiteral("tone"), int(notice.tone)},
            }},
    };
}

void HomeTabModel::openElectricity()
{
    ops::OpsController *ops = m_shell ? m_shell->ops() : nullptr;
    const ops::FeatureToggle toggle = ops ? ops->feature(ops::kFeatureCampusElectricity) : ops::FeatureToggle();
    if (toggle.enabled()) {
        Q_EMIT electricityRequested();
        return;
    }
    // Trimming comes before the empty check, so a notice made only of blanks also falls back to
    // the standard message.
    const QString notice = text::trimmed(toggle.notice());
    Q_EMIT messageRequested(
        notice.isEmpty() ? QStringLiteral("宿舍电费查询暂时停用，请稍后再试") : notice, ops::kMessageDurationMs);
}

QColor EntryHueLooks::of(int hue, bool dark)
{
    // QML passes a plain int, so it is checked before the cast to the enum: 7 or -1 becomes blue,
    // while 0 to 3 pass unchanged.
    if (hue < int(home::EntryHue::blue) || hue > int(home::EntryHue::amber))
        hue = int(home::EntryHue::blue);
    return home::entryHueColor(home::EntryHue(hue), dark);
}

} // namespace qihe::campus
