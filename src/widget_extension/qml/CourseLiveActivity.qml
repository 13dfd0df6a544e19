import QtQuick

// The class live activity in one of the places the system shows it: the lock-screen card, or
// the Dynamic Island expanded, compact (leading or trailing side) or minimal. Only the asked-for
// presentation is shown. The system lays the island's black shape under the island
// presentations; every presentation opens `url`.
Item {
    id: activity

    // The CourseActivityDisplay of this render (its type lives in the plug-in).
    required property var display
    // "lockScreen", "expanded", "compactLeading", "compactTrailing" or "minimal".
    required property string presentation

    readonly property url url: display.url
    readonly property color keylineTint: display.tint(true)
    readonly property string digitsFamily: "DejaVu Sans"
    readonly property string textFamily: "Noto Sans CJK SC"
    readonly property Item shown: {
        switch (presentation) {
        case "lockScreen":
            return card;
        case "expanded":
            return expanded;
        case "compactLeading":
            return compactLeading;
        case "compactTrailing":
            return compactTrailing;
        default:
            return minimal;
        }
    }

    objectName: "lessonpeek.activity." + presentation
    implicitWidth: shown.implicitWidth
    implicitHeight: shown.implicitHeight

    CourseActivityCard {
        id: card

        anchors.fill: parent
        visible: activity.shown === card
        display: activity.display
        digitsFamily: activity.digitsFamily
        textFamily: activity.textFamily
    }

    // The expanded island's margins (16 points) around its bottom region (16 more on the sides).
    Item {
        id: expanded

        anchors.fill: parent
        visible: activity.shown === expanded
        implicitWidth: 371
        implicitHeight: expandedContent.implicitHeight + 32

        CourseIslandExpandedContent {
            id: expandedContent

            x: 32
            y: 16
            width: parent.width - 64
            display: activity.display
            digitsFamily: activity.digitsFamily
            textFamily: activity.textFamily
        }
    }

    SymbolGlyph {
        id: compactLeading

        objectName: "lessonpeek.activity.compactLeading.symbol"
        visible: activity.shown === compactLeading
        name: "graduationcap.fill"
        size: 13
        tint: activity.display.tint(true)
    }

    // A frame 46 points wide, the countdown at its trailing edge.
    Item {
        id: compactTrailing

        anchors.fill: parent
        visible: activity.shown === compactTrailing
        implicitWidth: 46
        implicitHeight: trailingCountdown.implicitHeight

        CourseCountdown {
            id: trailingCountdown

            objectName: "lessonpeek.activity.compactTrailing.countdown"
            anchors.fill: parent
            display: activity.display
            family: activity.digitsFamily
            pointSize: 13
            tint: activity.display.tint(true)
        }
    }

    // The symbol at the size of the minimal presentation's text.
    SymbolGlyph {
        id: minimal

        objectName: "lessonpeek.activity.minimal.symbol"
        visible: activity.shown === minimal
        name: "graduationcap.fill"
        size: 17
        tint: activity.display.tint(true)
    }
}
