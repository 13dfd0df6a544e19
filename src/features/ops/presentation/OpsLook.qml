pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// What the service-operations pages share of their look: the icon to draw for a name (the kit's
// own when it has one, else the closest one it has), and the colours of an announcement's
// severity look (role names of the theme, or of its status colours).
QtObject {
    id: look

    // Only asked for its table of icon names.
    readonly property AppIcon iconTable: AppIcon {}

    /// `wanted` when the kit draws it, else `fallback`.
    function icon(wanted: string, fallback: string): string {
        return look.iconTable.paths[wanted] !== undefined ? wanted : fallback;
    }

    /// The colour of `role` (a role name of a severity look) in `theme`.
    function severityColor(theme: var, severity: var, role: string): color {
        if (!theme || !severity || !role)
            return "transparent";
        return severity.statusRoles ? theme.status[role] : theme[role];
    }

    /// The surface behind an announcement of the severity look `severity`.
    function severityBackground(theme: var, severity: var): color {
        return look.severityColor(theme, severity, severity ? severity.background : "");
    }

    /// Icons and text on that surface.
    function severityForeground(theme: var, severity: var): color {
        return look.severityColor(theme, severity, severity ? severity.foreground : "");
    }

    /// The icon of the severity look, as the kit can draw it.
    function severityIcon(severity: var): string {
        if (!severity)
            return "info";
        switch (severity.icon) {
        case "checkCircle":
            return look.icon("checkCircle", "check");
        case "megaphoneFilled":
            return look.icon("megaphoneFilled", "megaphone");
        default:
            return look.icon(severity.icon, "info");
        }
    }
}
