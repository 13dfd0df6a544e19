pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Campus

// The shared campus parts that are actions rather than items.
//
//   color: CampusParts.onAccent(ThemeScope.theme, 0.78)     // text on an AccentPanel
//   CampusParts.showDetailSheet(navigator, "高等数学", [{ label: "教师", value: "王老师" }],
//                               "92", "成绩").closed.connect(...)
//
// The detail sheet is loaded on first use: it names this module's parts, and a singleton that
// named them would make the module depend on itself.
QtObject {
    id: parts

    property Component detailSheet: null

    /// The colour of text on an accent panel: on-primary at `opacity` (1 by default).
    function onAccent(theme: var, opacity: real): color {
        return theme.alpha(theme.onPrimary, opacity === undefined ? 1 : opacity);
    }

    /// Opens the modal detail sheet: the title, the value under its label when a value is given,
    /// then the rows ({label, value}) whose value is not blank. Returns the navigator's
    /// RouteRequest (`closed` when the sheet has gone).
    function showDetailSheet(navigator: AppNavigator, title: string, rows: var, value: var,
                             label: var): RouteRequest {
        if (!parts.detailSheet)
            parts.detailSheet = Qt.createComponent(Qt.resolvedUrl("DetailSheet.qml"));
        return navigator.showBottomSheet(parts.detailSheet, {
            title: title,
            rows: rows || [],
            value: value === undefined || value === null ? "" : String(value),
            hasValue: value !== undefined && value !== null,
            label: label === undefined || label === null ? "" : String(label)
        }, CampusPageRules.closeLabel);
    }
}
