pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Campus

// Opens the mine tab's two top sheets: the theme sheet and the class-reminder settings.
//
//   MineRoutes.showThemeSheet(navigator, barrierLabel).closed.connect(() => ...)
//   MineRoutes.showCourseReminderSheet(navigator, campusController, barrierLabel)
//
// Each returns the navigator's RouteRequest (`closed` when the sheet has gone). The barrier labels
// ("关闭主题设置", "关闭课前提醒设置") come with the mine tab's rows. The sheets are loaded on first
// use: a singleton that named the module's own parts would make the module depend on itself.
QtObject {
    id: routes

    property Component themeSheet: null
    property Component reminderSheet: null

    /// The skins and the appearance mode, dropped from the top.
    function showThemeSheet(navigator: AppNavigator, barrierLabel: string): RouteRequest {
        if (!routes.themeSheet)
            routes.themeSheet = Qt.createComponent(Qt.resolvedUrl("ThemeSheet.qml"));
        return navigator.showTopSheet(routes.themeSheet, {}, barrierLabel);
    }

    /// Class reminders and the live activity over `campus`, dropped from the top.
    function showCourseReminderSheet(navigator: AppNavigator, campus: CampusController,
                                     barrierLabel: string): RouteRequest {
        if (!routes.reminderSheet)
            routes.reminderSheet = Qt.createComponent(Qt.resolvedUrl("CourseReminderSheet.qml"));
        return navigator.showTopSheet(routes.reminderSheet, { campus: campus }, barrierLabel);
    }
}
