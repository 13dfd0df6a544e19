import QtQuick

// The countdown to the class, minutes and seconds, or "已上课" once the class has begun: one
// line at the trailing edge, shrinking to 85 % of its size before it would overflow its frame.
Text {
    id: countdown
    textFormat: Text.PlainText

    required property var display
    required property string family
    required property real pointSize
    required property color tint

    // What assistive technology reads instead of the figures.
    readonly property string spokenLabel: display.countdownLabel

    objectName: "lessonpeek.activity.countdown"
    text: display.countdownText
    color: tint
    font.family: family
    font.pixelSize: pointSize
    font.weight: Font.DemiBold
    horizontalAlignment: Text.AlignRight
    verticalAlignment: Text.AlignVCenter
    maximumLineCount: 1
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: Math.floor(pointSize * 0.85)
    // Past its smallest size the text is cut at its end, never spilt over its neighbours.
    elide: Text.ElideRight
    Accessible.role: Accessible.StaticText
    Accessible.name: spokenLabel
}
