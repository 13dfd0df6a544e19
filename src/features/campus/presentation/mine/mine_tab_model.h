#pragma once

#include "features/campus/application/resource_controller.h"
#include "features/campus/domain/student_profile.h"
#include "features/campus/presentation/parts/signed_in_memo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("features/auth/application/auth_controller.h")
Q_MOC_INCLUDE("features/campus/application/campus_controller.h")
Q_MOC_INCLUDE("features/ops/application/ops_controller.h")

namespace qihe::auth {
class AuthController;
}
namespace qihe::ops {
class OpsController;
}

namespace qihe::campus {

class CampusController;

/// What the mine tab shows of the student: the header, the inline failure and the school
/// details, for one profile state and the session's user name.
struct MineProfileView
{
    /// Neither data nor failure yet: the name line is a placeholder block.
    bool nameLoading = false;
    /// The profile's name, or "同学" when it is empty or no profile is held.
    QString name;
    /// "学号 " and the student id while a profile is held, else the user name; empty (the line
    /// is left out) when that is empty.
    QString idLine;
    /// The failure's message when no profile is held and a load failed; empty otherwise.
    QString failure;
    /// {"label", "value"} of the details with a value: 学院, 专业, 班级, 年级.
    QVariantList infoRows;

    static MineProfileView of(const ResourceState<StudentProfile> &state, const QString &userName);
};

/// Where a link row of the mine tab leads.
struct MineLinkTarget
{
    /// "feature" (the shell's page of the feature named `target`), "opsRoute" (the shell's
    /// service-operations route `target`), "themeSheet" and "reminderSheet" (dropped from the
    /// top, closed by a barrier named `barrierLabel`) or "about" (the about dialog); empty for
    /// an action the tab does not know.
    QString opens;
    QString target;
    QString barrierLabel;

    /// The target of the row `action` ("graduation", "theme", "reminders", "announcements",
    /// "update", "feedback", "about").
    static MineLinkTarget of(QStringView action);
};

/// The mine tab ("我的"): the student's header and school details, the link rows, the sign-out
/// button with its confirmation and the about dialog. It holds nothing but the last signed-in
/// profile state (SignedInMemo): the profile comes from the campus controller, the version,
/// unread count, update state, about text and diagnostics choice from the service operations,
/// and whether class reminders are offered from the course-activity controller. It follows all
/// four and notifies `changed` whenever any of them does.
///
/// Link rows, in order ({"title", "icon", "key", "action", and "opens", "target", "barrierLabel"
/// of MineLinkTarget}; "key" empty for none):
/// 毕业情况 (graduation), 主题与外观 (theme, "mine.theme"), 课前提醒 (reminders,
/// "mine.courseReminders", only while reminders are offered), 公告与动态 (announcements,
/// "mine.announcements"), 检查更新 (update, "mine.checkUpdate"), 意见反馈 (feedback,
/// "mine.feedback"), 关于栖禾Duvu (about).
class MineTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(MineTabModel)
    Q_PROPERTY(qihe::auth::AuthController *auth READ auth WRITE setAuth NOTIFY controllersChanged REQUIRED)
    Q_PROPERTY(qihe::campus::CampusController *campus READ campus WRITE setCampus NOTIFY controllersChanged REQUIRED)
    Q_PROPERTY(qihe::ops::OpsController *ops READ ops WRITE setOps NOTIFY controllersChanged REQUIRED)

    Q_PROPERTY(bool nameLoading READ nameLoading NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString idLine READ idLine NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY changed)
    Q_PROPERTY(QVariantList linkRows READ linkRows NOTIFY changed)
    /// The unread count's badge text; empty (no badge) below 1.
    Q_PROPERTY(QString unreadBadge READ unreadBadge NOTIFY changed)
    /// The running app's version ("v1.0.2 (9)").
    Q_PROPERTY(QString version READ version NOTIFY changed)
    /// An update is offered: the version gets its dot.
    Q_PROPERTY(bool updateDot READ updateDot NOTIFY changed)
    /// A sign-out is under way: the button is disabled and shows signOutLoadingLabel.
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY changed)
    Q_PROPERTY(QString signOutLabel READ signOutLabel CONSTANT)
    Q_PROPERTY(QString signOutLoadingLabel READ signOutLoadingLabel CONSTANT)
    Q_PROPERTY(QString footer READ footer CONSTANT)
    /// "当前版本 v1.0.2 (9)", for the about dialog; follows the service operations.
    Q_PROPERTY(QString aboutVersionLine READ aboutVersionLine NOTIFY changed)
    /// The student's diagnostics choice as the service operations hold it.
    Q_PROPERTY(bool diagnosticsOptIn READ diagnosticsOptIn NOTIFY changed)

public:
    explicit MineTabModel(QObject *parent = nullptr);
    ~MineTabModel() override;

    auth::AuthController *auth() const;
    CampusController *campus() const;
    ops::OpsController *ops() const;
    void setAuth(auth::AuthController *auth);
    void setCampus(CampusController *campus);
    void setOps(ops::OpsController *ops);

    bool nameLoading() const { return m_view.nameLoading; }
    const QString &name() const { return m_view.name; }
    const QString &idLine() const { return m_view.idLine; }
    const QString &failure() const { return m_view.failure; }
    const QVariantList &infoRows() const { return m_view.infoRows; }
    QVariantList linkRows() const;
    QString unreadBadge() const;
    QString version() const;
    bool updateDot() const;
    bool signingOut() const;
    static QString signOutLabel() { return QStringLiteral("退出登录"); }
    static QString signOutLoadingLabel() { return QStringLiteral("正在退出…"); }
    static QString footer() { return QStringLiteral("民间开发版本，不代表学校官方应用"); }
    QString aboutVersionLine() const;
    bool diagnosticsOptIn() const;

    /// Texts of the two dialogs.
    Q_INVOKABLE static QVariantMap signOutDialog();
    Q_INVOKABLE static QVariantMap aboutDialog();
    /// The about text as of now (fixed by the dialog when it opens): the backend's disclaimer,
    /// or the built-in one while that is empty.
    Q_INVOKABLE QString aboutText() const;

    /// The inline failure's retry: loads the profile again.
    Q_INVOKABLE void retryProfile();
    /// The sign-out confirmation closed with `result`: only true signs out (not awaited), and
    /// only while no sign-out runs.
    Q_INVOKABLE void signOutConfirmed(const QVariant &result);
    /// The about dialog's switch.
    Q_INVOKABLE void setDiagnosticsOptIn(bool optIn);

signals:
    void controllersChanged();
    void changed();

private:
    void follow();
    void rebuild();
    bool signedIn() const;
    QString userName() const;

    QPointer<auth::AuthController> m_auth;
    QPointer<CampusController> m_campus;
    QPointer<ops::OpsController> m_ops;
    QList<QMetaObject::Connection> m_connections;
    SignedInMemo<ResourceState<StudentProfile>> m_profile;
    MineProfileView m_view;
};

} // namespace qihe::campus
