pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick

// What the service-operations pages share of their look: the colours of an announcement's severity
// look (role names of the theme, or of its status colours).
QtObject {
    id: look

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
}
