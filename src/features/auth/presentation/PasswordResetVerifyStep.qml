pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Auth

// Step 2 of the password-reset page, from plain values: the method switch (two or more
// methods), then for the security question a card with the question and the answer field, else
// the card of the phone or mailbox with the send button, a note under it and the code field;
// "验证并继续" (key "reset.verifySubmit") submits.
//
//   PasswordResetVerifyStep {
//       methodLabels: form.methodLabels; methodSwitchShown: ...; selectedIndex: ...
//       questionSelected: ...; questionCaption: ...; questionText: ...
//       answerLabel: ...; answer: ...; answerError: ...
//       targetIcon: ...; targetCaption: ...; targetText: ...
//       sendLabel: ...; sendEnabled: ...; sendSpinning: ...; note: ...; noteSuccess: ...
//       codeLabel: ...; code: ...; codeError: ...; fieldsEnabled: ...
//       onMethodChosen: index => ...; onAnswerEdited: ...; onCodeEdited: ...; onSendClicked: ...
//       ... and the shared values of ResetStepLayout
//   }
ResetStepLayout {
    id: step

    property var methodLabels: []
    property bool methodSwitchShown: false
    property int selectedIndex: 0
    property bool questionSelected: false
    property string questionCaption
    property string questionText
    property string answerLabel
    property string answer
    property string answerError
    property string targetIcon: "phone"
    property string targetCaption
    property string targetText
    property string sendLabel
    property bool sendEnabled: true
    property bool sendSpinning: false
    property string note
    property bool noteSuccess: false
    property string codeLabel
    property string code
    property string codeError
    property bool fieldsEnabled: true

    signal methodChosen(int index)
    signal answerEdited(string text)
    signal codeEdited(string text)
    signal sendClicked()

    step: 2
    submitKey: "reset.verifySubmit"

    leading: AppSegmented {
        objectName: "reset.methodSwitch"
        visible: step.methodSwitchShown
        labels: step.methodLabels
        selected: step.selectedIndex
        Layout.fillWidth: true
        onChanged: index => step.methodChosen(index)
    }

    // The question and its answer.
    ColumnLayout {
        visible: step.questionSelected
        spacing: 14
        Layout.fillWidth: true

        Rectangle {
            implicitHeight: questionColumn.implicitHeight + 32
            radius: 16
            color: ThemeScope.theme.dark ? ThemeScope.theme.surfaceContainerLow
                                         : ThemeScope.theme.surfaceContainerLowest
            border.width: 1
            border.color: ThemeScope.theme.alpha(ThemeScope.theme.outlineVariant, 0.6)
            Layout.fillWidth: true

            ColumnLayout {
                id: questionColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 6

                Text {
                    textFormat: Text.PlainText
                    text: step.questionCaption
                    color: ThemeScope.theme.onSurfaceVariant
                    font.pixelSize: ThemeScope.theme.labelMedium.size
                    font.weight: ThemeScope.theme.labelMedium.weight
                    Layout.fillWidth: true
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "reset.questionText"
                    text: step.questionText
                    color: ThemeScope.theme.onSurface
                    font.pixelSize: ThemeScope.theme.titleMedium.size
                    font.weight: ThemeScope.theme.titleMedium.weight
                    lineHeight: ThemeScope.theme.titleMedium.height
                    lineHeightMode: Text.ProportionalHeight
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        ResetTextField {
            objectName: "reset.answer"
            label: step.answerLabel
            icon: "help"
            text: step.answer
            error: step.answerError
            enabled: step.fieldsEnabled
            returnKeyDone: true
            onEdited: text => step.answerEdited(text)
            onAccepted: step.submitted()
        }
    }

    // A code by phone or mail.
    ColumnLayout {
        visible: !step.questionSelected
        spacing: 0
        Layout.fillWidth: true

        Rectangle {
            implicitHeight: Math.max(72, targetRow.implicitHeight + 24)
            radius: 16
            color: ThemeScope.theme.dark ? ThemeScope.theme.surfaceContainerLow
                                         : ThemeScope.theme.surfaceContainerLowest
            border.width: 1
            border.color: ThemeScope.theme.alpha(ThemeScope.theme.outlineVariant, 0.6)
            Layout.fillWidth: true

            RowLayout {
                id: targetRow
                x: 16
                width: parent.width - 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                Rectangle {
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 20
                    color: ThemeScope.theme.primaryContainer
                    Accessible.ignored: true

                    AppIcon {
                        anchors.centerIn: parent
                        name: step.targetIcon
                        size: 22
                        color: ThemeScope.theme.onPrimaryContainer
                    }
                }

                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true

                    Text {
                        textFormat: Text.PlainText
                        text: step.targetCaption
                        color: ThemeScope.theme.onSurfaceVariant
                        font.pixelSize: ThemeScope.theme.labelMedium.size
                        font.weight: ThemeScope.theme.labelMedium.weight
                        Layout.fillWidth: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "reset.maskedTarget"
                        text: step.targetText
                        color: ThemeScope.theme.onSurface
                        font.family: AppFonts.tabular
                        font.pixelSize: ThemeScope.theme.titleSmall.size
                        font.weight: ThemeScope.theme.titleSmall.weight
                        // Whole, on a second line when the row is narrow: a cut mailbox is no
                        // use to the student looking for the code.
                        wrapMode: Text.WrapAnywhere
                        Layout.fillWidth: true
                    }
                }

                ResetTextButton {
                    objectName: "reset.sendCode"
                    label: step.sendLabel
                    busy: step.sendSpinning
                    enabled: step.sendEnabled
                    onClicked: step.sendClicked()
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "reset.codeNote"
            visible: step.note !== ""
            text: step.note
            color: step.noteSuccess ? ThemeScope.theme.status.success : ThemeScope.theme.onSurfaceVariant
            font.pixelSize: ThemeScope.theme.bodySmall.size
            lineHeight: ThemeScope.theme.bodySmall.height
            lineHeightMode: Text.ProportionalHeight
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.leftMargin: 4
            Layout.rightMargin: 4
        }

        ResetTextField {
            objectName: "reset.code"
            label: step.codeLabel
            icon: "pinCode"
            text: step.code
            error: step.codeError
            enabled: step.fieldsEnabled
            returnKeyDone: true
            inputHints: Qt.ImhNoPredictiveText
            Layout.topMargin: 14
            onEdited: text => step.codeEdited(text)
            onAccepted: step.submitted()
        }
    }
}
