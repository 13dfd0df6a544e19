import QtQuick

// The class live activity in one of the places the system shows it: the lock-screen card, or
// the Dynamic Island expanded, compact (leading or trailing side) or minimal. The system lays
// the island's black shape under the island presentations; every presentation opens `url`.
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

    objectName: "lessonpeek.activity." + presentation
    implicitWidth: shown.item ? shown.item.implicitWidth : 0
    implicitHeight: shown.item ? shown.item.implicitHeight : 0

    Loader {
        id: shown

        anchors.fill: parent
        sourceComponent: {
            switch (activity.presentation) {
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
    }

    Component {
        id: card

        CourseActivityCard {
            display: activity.display
            digitsFamily: activity.digitsFamily
            textFamily: activity.textFamily
        }
    }

    Component {
        id: expanded

        // The expanded island's margins (16 points) around its bottom region (16 more on the sides).
        Item {
            implicitWidth: 371
            implicitHeight: content.implicitHeight + 32

            CourseIslandExpandedContent {
                id: content

                x: 32
                y: 16
                width: parent.width - 64
                display: activity.display
                digitsFamily: activity.digitsFamily
                textFamily: activity.textFamily
            }
        }
    }

    Component {
        id: compactLeading

        SymbolGlyph {
            objectName: "lessonpeek.activity.compactLeading.symbol"
            name: "graduationcap.fill"
            size: 13
            tint: activity.display.tint(true)
        }
    }

    Component {
        id: compactTrailing

        // A frame 46 points wide, the countdown at its trailing edge.
        Item {
            implicitWidth: 46
            implicitHeight: trailing.implicitHeight

            CourseCountdown {
                id: trailing

                objectName: "lessonpeek.activity.compactTrailing.countdown"
                anchors.fill: parent
                display: activity.display
                family: activity.digitsFamily
                pointSize: 13
                tint: activity.display.tint(true)
            }
        }
    }

    Component {
        id: minimal

        // The symbol at the size of the minimal presentation's text.
        SymbolGlyph {
            objectName: "lessonpeek.activity.minimal.symbol"
            name: "graduationcap.fill"
            size: 17
            tint: activity.display.tint(true)
        }
    }
}
