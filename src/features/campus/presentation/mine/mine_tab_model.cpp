/*
 * Turns the state of the sign-in, campus and service-operations controllers into the texts, flags
 * and rows that the student's tab shows. Setting a controller goes through follow(), which rewires
 * the change signals and then calls rebuild(); later signals from the controllers call rebuild()
 * directly. Only the profile part is stored, in m_view; link rows, badge, version and sign-out
 * state are read from the controllers when asked for. The controllers are held by guarded pointers
 * and may be absent, so the code tests them before use.
 */
#include "mine_tab_model.h"

#include "core/async/detached.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/presentation/mine/theme_sheet_model.h"
#include "features/ops/application/ops_controller.h"

namespace qihe::campus {

namespace {

// Joins a row's own texts with the route that MineLinkTarget::of() finds for `action`. The action
// must be spelled as in kLinkRoutes; otherwise the row is still built, but with an empty "opens".
QVariantMap row(const QString &title, const QString &icon, const QString &key, const QString &action)
{
    const MineLinkTarget target = MineLinkTarget::of(action);
    return {{QStringLiteral("title"), title}, {QStringLiteral("icon"), icon}, {QStringLiteral("key"), key},
        {QStringLiteral("action"), action}, {QStringLiteral("opens"), target.opens},
        {QStringLiteral("target"), target.target}, {QStringLiteral("barrierLabel"), target.barrierLabel}};
}

struct LinkRoute
{
    // The views point at string literals, which live as long as the program, so the table can be
    // constexpr and needs no allocation.
    QStringView action;
    QStringView opens;
    QStringView target;
};

// What each link row opens; the sheets' barrier labels come with them below.
constexpr LinkRoute kLinkRoutes[] = {
    {u"graduation", u"feature", u"毕业情况"},
    {u"theme", u"themeSheet", {}},
    {u"reminders", u"reminderSheet", {}},
    {u"announcements", u"opsRoute", u"announcements"},
    {u"update", u"opsRoute", u"updates"},
    {u"feedback", u"opsRoute", u"feedback"},
    {u"about", u"about", {}},
};

} // namespace

MineLinkTarget MineLinkTarget::of(QStringView action)
{
    // A linear scan where the first match wins, so actions in the table have to stay unique. For
    // example "update" yields opens "opsRoute" and target "updates", while "theme" yields
    // "themeSheet" with an empty target and the theme sheet's barrier label.
    for (const LinkRoute &route : kLinkRoutes) {
        if (route.action != action)
            continue;
        MineLinkTarget target {route.opens.toString(), route.target.toString(), {}};
        if (route.opens == u"themeSheet")
            target.barrierLabel = ThemeSheetRules::barrierLabel();
        else if (route.opens == u"reminderSheet")
            target.barrierLabel = QStringLiteral("关闭课前提醒设置");
        return target;
    }
    return {};
}

MineProfileView MineProfileView::of(const ResourceState<StudentProfile> &state, const QString &userName)
{
    MineProfileView view;
    const std::optional<StudentProfile> &profile = state.data;
    // A failure ends the placeholder even though there is still no name; the next line then shows
    // the generic one.
    view.nameLoading = !profile && !state.failure;
    view.name = profile && !profile->name().isEmpty() ? profile->name() : QStringLiteral("同学");
    // No falling back to the user name when a profile without a student id is held.
    const QString id = profile ? profile->studentId() : userName;
    if (!id.isEmpty())
        view.idLine = QStringLiteral("学号 ") + id;
    // While a retry is loading, an earlier failure may still be in the state, so its message is
    // hidden until the phase leaves loading. With no profile, an old failure and the phase
    // loading, the header shows "同学", no placeholder and no failure. A failed refresh over a held
    // profile is not reported here either.
    if (!profile && state.failure && state.phase != ResourcePhase::loading)
        view.failure = state.failure->message();
    if (profile) {
        // The array order is the display order. Empty values are skipped below, so a profile with
        // only a college and a grade gives two rows.
        const std::pair<const char16_t *, QString> details[] = {{u"学院", profile->college()},
            {u"专业", profile->major()}, {u"班级", profile->className()}, {u"年级", profile->grade()}};
        for (const auto &[label, value] : details) {
            if (!value.isEmpty()) {
                view.infoRows.append(QVariantMap {
                    {QStringLiteral("label"), QString::fromUtf16(label)}, {QStringLiteral("value"), value}});
            }
        }
    }
    return view;
}

MineTabModel::MineTabModel(QObject *parent)
    : QObject(parent)
{ }

MineTabModel::~MineTabModel() = default;

auth::AuthController *MineTabModel::auth() const
{
    return m_auth;
}

CampusController *MineTabModel::campus() const
{
    return m_campus;
}

ops::OpsController *MineTabModel::ops() const
{
    return m_ops;
}

void MineTabModel::setAuth(auth::AuthController *auth)
{
    // Setting the same controller again returns early, which avoids needless rewiring and two
    // signals without a change.
    if (m_auth == auth)
        return;
    m_auth = auth;
    follow();
}

void MineTabModel::setCampus(CampusController *campus)
{
    if (m_campus == campus)
        return;
    m_campus = campus;
    follow();
}

void MineTabModel::setOps(ops::OpsController *ops)
{
    if (m_ops == ops)
        return;
    m_ops = ops;
    follow();
}

void MineTabModel::follow()
{
    // All connections are dropped and made anew, whichever controller was replaced. Without this a
    // replaced controller would keep triggering rebuild(), and the ones that stayed would be
    // connected twice.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_auth)
        m_connections.append(connect(m_auth, &auth::AuthController::stateChanged, this, &MineTabModel::rebuild));
    if (m_campus) {
        // The signals come from two objects inside the campus controller, not from the controller
        // itself, so both need a connection of their own: one for the profile, one for the
        // reminders row.
        m_connections.append(
            connect(&m_campus->profile(), &ResourceControllerBase::changed, this, &MineTabModel::rebuild));
        m_connections.append(connect(&m_campus->courseActivities(), &CourseActivityController::changed, this,
            &MineTabModel::rebuild));
    }
    if (m_ops)
        m_connections.append(connect(m_ops, &ops::OpsController::changed, this, &MineTabModel::rebuild));
    // The three controller properties share this notification, so it goes out for all of them even
    // when one was set.
    emit controllersChanged();
    rebuild();
}

bool MineTabModel::signedIn() const
{
    // True only in the authenticated phase, so it already turns false while a sign-out is running.
    return m_auth && m_auth->state().phase() == auth::AuthPhase::authenticated;
}

QString MineTabModel::userName() const
{
    // The session can be absent even with a controller set. The empty name then makes
    // MineProfileView::of() leave out the id line when no profile is held.
    if (!m_auth || !m_auth->state().session())
        return QString();
    return m_auth->state().session()->username();
}

void MineTabModel::rebuild()
{
    if (m_campus) {
        // The state is handed over as a callback together with the signed-in flag, which leaves it
        // to the memo when the controller is read.
        const ResourceState<StudentProfile> &state
            = m_profile.read([this] { return m_campus->profile().state(); }, signedIn());
        m_view = MineProfileView::of(state, userName());
    } else {
        m_view = MineProfileView::of({}, userName());
    }
    // Emitted without comparing the old and new view, because this signal also announces the
    // values that are not in m_view, such as the unread badge, the update dot and the link rows.
    emit changed();
}

QVariantList MineTabModel::linkRows() const
{
    QVariantList rows;
    rows.append(row(QStringLiteral("毕业情况"), QStringLiteral("premium"), QString(), QStringLiteral("graduation")));
    rows.append(row(QStringLiteral("主题与外观"), QStringLiteral("palette"), QStringLiteral("mine.theme"),
        QStringLiteral("theme")));
    // The only conditional row: seven rows with it, six without. It sits third, so later rows
    // shift by one; find rows by "action" and not by position, since "key" is empty for two of
    // them.
    if (m_campus && m_campus->courseActivities().available()) {
        rows.append(row(QStringLiteral("课前提醒"), QStringLiteral("bell"), QStringLiteral("mine.courseReminders"),
            QStringLiteral("reminders")));
    }
    rows.append(row(QStringLiteral("公告与动态"), QStringLiteral("megaphone"), QStringLiteral("mine.announcements"),
        QStringLiteral("announcements")));
    rows.append(row(QStringLiteral("检查更新"), QStringLiteral("systemUpdate"), QStringLiteral("mine.checkUpdate"),
        QStringLiteral("update")));
    rows.append(row(QStringLiteral("意见反馈"), QStringLiteral("feedback"), QStringLiteral("mine.feedback"),
        QStringLiteral("feedback")));
    rows.append(row(QStringLiteral("关于栖禾Duvu"), QStringLiteral("info"), QString(), QStringLiteral("about")));
    return rows;
}

QString MineTabModel::unreadBadge() const
{
    const int unread = m_ops ? m_ops->unreadAnnouncementCount() : 0;
    // The number is shown as it is, without an upper cap: 120 gives "120". Zero and an absent
    // controller both give no badge.
    return unread >= 1 ? QString::number(unread) : QString();
}

QString MineTabModel::version() const
{
    return m_ops ? m_ops->identity().displayVersion() : QString();
}

bool MineTabModel::updateDot() const
{
    return m_ops && m_ops->hasAvailableUpdate();
}

bool MineTabModel::signingOut() const
{
    return m_auth && m_auth->state().phase() == auth::AuthPhase::signingOut;
}

QString MineTabModel::aboutVersionLine() const
{
    // Without the service operations version() is empty and only the prefix remains.
    return QStringLiteral("当前版本 ") + version();
}

bool MineTabModel::diagnosticsOptIn() const
{
    return m_ops && m_ops->diagnosticsOptIn();
}

QVariantMap MineTabModel::signOutDialog()
{
    // The results are real booleans because signOutConfirmed() accepts no other type.
    return {{QStringLiteral("title"), QStringLiteral("退出登录？")},
        {QStringLiteral("text"), QStringLiteral("将清除本机保存的登录令牌，下次使用需要重新登录。")},
        {QStringLiteral("actions"),
            QVariantList {
                QVariantMap {{QStringLiteral("label"), QStringLiteral("取消")}, {QStringLiteral("result"), false},
                    {QStringLiteral("key"), QStringLiteral("signOut.cancel")}},
                QVariantMap {{QStringLiteral("label"), QStringLiteral("退出")}, {QStringLiteral("result"), true},
                    {QStringLiteral("key"), QStringLiteral("signOut.confirm")},
                    {QStringLiteral("destructive"), true}},
            }}};
}

QVariantMap MineTabModel::aboutDialog()
{
    return {{QStringLiteral("title"), QStringLiteral("关于栖禾Duvu")},
        {QStringLiteral("switchTitle"), QStringLiteral("匿名异常诊断上报")},
        {QStringLiteral("switchSubtitle"), QStringLiteral("仅上报脱敏错误摘要，帮助排查闪退，不含个人数据")},
        {QStringLiteral("actions"),
            QVariantList {QVariantMap {{QStringLiteral("label"), QStringLiteral("知道了")},
                {QStringLiteral("key"), QStringLiteral("about.close")}}}}};
}

QString MineTabModel::aboutText() const
{
    const QString disclaimer = m_ops ? m_ops->config().aboutDisclaimer() : QString();
    // An absent controller and an empty configured text take the same path, to the built-in
    // disclaimer.
    return disclaimer.isEmpty() ? ops::OpsConfig::builtInDisclaimer() : disclaimer;
}

void MineTabModel::retryProfile()
{
    // Nothing is returned to the caller; the outcome arrives through the profile's changed signal,
    // which runs rebuild().
    if (m_campus)
        m_campus->loadProfile();
}

void MineTabModel::signOutConfirmed(const QVariant &result)
{
    // The type is checked before the value because QVariant::toBool() also converts other types:
    // the number 1 or a string such as "cancel" would count as true. The last test keeps a second
    // confirmation from starting another sign-out.
    if (!m_auth || result.typeId() != QMetaType::Bool || !result.toBool() || signingOut())
        return;
    async::runDetached(m_auth->signOut());
}

void MineTabModel::setDiagnosticsOptIn(bool optIn)
{
    if (!m_ops)
        return;
    // A failed save is not this tab's to report; the choice shows as the controller holds it.
    QFuture<void> saving = m_ops->setDiagnosticsOptIn(optIn);
    // Dropping the future neither waits for the save nor cancels it.
    Q_UNUSED(saving)
}

} // namespace qihe::campus
