#pragma once

#include "core/async/completion.h"
#include "core/async/life.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("features/auth/application/auth_controller.h")
Q_MOC_INCLUDE("features/campus/application/campus_controller.h")
Q_MOC_INCLUDE("features/ops/application/ops_controller.h")
Q_MOC_INCLUDE("core/platform/app_lifecycle.h")

#include <functional>
#include <set>

namespace qihe::auth {
class AuthController;
}
namespace qihe::platform {
class AppLifecycle;
}
namespace qihe::ops {
class OpsController;
} // namespace qihe::ops

namespace qihe::campus {

class CampusController;

/// The signed-in home: which of its three tabs ("首页", "课表", "我的") is shown and which have
/// been built, when the home clock runs, the loads after the first frame and on every return to
/// the foreground, the widget's entry route, and the routes announcements ask for.
///
/// The shell's QML pushes the pages it is asked for (announcement center, feedback, feature
/// placeholders, the update sheet), each making its own model over `ops`, hands the center's
/// route actions back to handleOpsRoute() and reports pages that cover it through setCovered().
/// Every page it pushes covers it until that page's route is popped; covering is counted, so a
/// second page over the first keeps the home clock off until both have gone.
class HomeShellModel final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sign-in gate")
    Q_DISABLE_COPY_MOVE(HomeShellModel)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged)
    /// Tab indexes built so far (0 always); a tab stays built once selected.
    Q_PROPERTY(QList<int> builtTabs READ builtTabs NOTIFY selectedTabChanged)
    Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
    /// The kit icon of each tab: the outline, and its filled form for the selected tab.
    Q_PROPERTY(QStringList tabIcons READ tabIcons NOTIFY selectedTabChanged)
    /// Whether the home clock runs (foreground, not covered, home tab, signed in).
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    /// The home tab's pull to refresh is under way (its spinner turns).
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    /// The controllers the tabs' own models are made over.
    Q_PROPERTY(qihe::auth::AuthController *auth READ auth CONSTANT)
    Q_PROPERTY(qihe::campus::CampusController *campus READ campus CONSTANT)
    Q_PROPERTY(qihe::ops::OpsController *ops READ ops CONSTANT)
    /// The app's lifecycle, for the sheets the shell's pages open (the top-up watches it).
    Q_PROPERTY(qihe::platform::AppLifecycle *lifecycle READ lifecycle CONSTANT)
    /// The school's cashier page for a card top-up, by address: its module loads the web engine,
    /// so only the app sets it; empty elsewhere (the top-up then offers no cashier).
    Q_PROPERTY(QUrl cashierPage READ cashierPage WRITE setCashierPage NOTIFY cashierPageChanged)

public:
    /// Runs a callback once after the shell's first frame.
    using AfterFrame = std::function<void(std::function<void()>)>;

    /// `ops` (the service operations) backs the announcement center and the update sheet the
    /// shell opens; without it they are not opened.
    HomeShellModel(auth::AuthController *auth, CampusController *campus, platform::AppLifecycle *lifecycle,
        AfterFrame afterFrame, ops::OpsController *ops = nullptr, QObject *parent = nullptr);
    ~HomeShellModel() override;

    /// Follows the lifecycle, schedules the first loads after the first frame, becomes the
    /// receiver of the widget's routes and asks for one waiting route.
    void start();
    /// Stops receiving routes and lifecycle changes and stops the home clock.
    void dispose();

    int selectedTab() const noexcept { return m_selected; }
    QList<int> builtTabs() const;
    QStringList tabLabels() const;
    QStringList tabIcons() const;
    bool isActive() const noexcept { return m_active; }
    bool refreshing() const noexcept { return m_refreshes > 0; }
    /// The controllers the shell drives, for the models of its tabs (null once gone).
    auth::AuthController *auth() const;
    CampusController *campus() const;
    ops::OpsController *ops() const;
    platform::AppLifecycle *lifecycle() const;
    QUrl cashierPage() const { return m_cashierPage; }
    void setCashierPage(const QUrl &page);

    /// Selects a tab; the selected one again does nothing. The timetable loads its term and the
    /// mine tab the profile on every selection.
    Q_INVOKABLE void selectTab(int index);
    /// A page pushed by the shell (or a quick entry's page) covers it, or no longer does.
    Q_INVOKABLE void setCovered(bool covered);
    /// A page pushed over the shell (counted), and its route popped.
    Q_INVOKABLE void pageCovered();
    Q_INVOKABLE void pageUncovered();
    /// The home tab's pull to refresh: home data and balance, and the room's reading when a room
    /// is set, all forced.
    async::Completion refreshHome();
    Q_INVOKABLE void refresh() { refreshHome(); }
    /// An announcement's route word (exact): "schedule", "mine", "updates", "feedback",
    /// "announcements"; anything else does nothing.
    Q_INVOKABLE void handleOpsRoute(const QString &route);
    /// Asks the host app for a waiting widget route; "schedule" selects the timetable.
    Q_INVOKABLE void takeWidgetRoute();
    /// Opens the placeholder page of a feature still being built ("毕业情况").
    Q_INVOKABLE void openFeature(const QString &name);

signals:
    void selectedTabChanged();
    void activeChanged();
    void refreshingChanged();
    void cashierPageChanged();
    /// Push the announcement center (with this shell's route handling).
    void announcementsRequested();
    /// Push the feedback page.
    void feedbackRequested();
    /// Open the update sheet as a manual check.
    void updateSheetRequested();
    /// Push the placeholder page of the feature `name`.
    void featureRequested(const QString &name);

private:
    void onLifecycle(Qt::ApplicationState state);
    void syncActive();
    void loadAfterFirstFrame();
    void refreshEnded();

    QPointer<auth::AuthController> m_auth;
    QPointer<CampusController> m_campus;
    QPointer<platform::AppLifecycle> m_lifecycle;
    QUrl m_cashierPage;
    QPointer<ops::OpsController> m_ops;
    AfterFrame m_afterFrame;
    async::LifePtr m_life = std::make_shared<async::Life>();
    int m_selected = 0;
    std::set<int> m_built{0};
    bool m_foreground = true;
    bool m_covered = false;
    int m_coveringPages = 0;
    int m_refreshes = 0;
    bool m_active = false;
    bool m_started = false;
};

} // namespace qihe::campus
