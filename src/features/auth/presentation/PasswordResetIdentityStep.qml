pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Auth

// Step 1 of the password-reset page, from plain values: one field per required identity field,
// 14 apart, in the column keyed "reset.identityForm", and "下一步" (key "reset.identitySubmit").
// Each field's keyboard action moves to the next field; the last one's submits.
//
//   PasswordResetIdentityStep {
//       fields: form.fields                 // slot, key, label, icon, limit, last
//       texts: ({ accountName: ..., name: ..., identityNo: ... })
//       errors: form.errors
//       onEdited: (slot, text) => ...
//       ... and the shared values of ResetStepLayout
//   }
ResetStepLayout {
    id: step

    property var fields: []
    property var texts: ({})
    property var errors: ({})
    property bool fieldsEnabled: true

    signal edited(string slot, string text)

    step: 1
    submitKey: "reset.identitySubmit"

    ColumnLayout {
        objectName: "reset.identityForm"
        spacing: 14
        Layout.fillWidth: true

        Repeater {
            id: repeater
            model: step.fields

            delegate: ResetTextField {
                required property var modelData
                required property int index

                objectName: modelData.key
                label: modelData.label
                icon: modelData.icon
                text: step.texts[modelData.slot] ?? ""
                error: step.errors[modelData.slot] ?? ""
                enabled: step.fieldsEnabled
                returnKeyDone: modelData.last
                inputHints: Qt.ImhNoPredictiveText
                onEdited: text => step.edited(modelData.slot, text)
                onAccepted: {
                    if (modelData.last) {
                        step.submitted();
                        return;
                    }
                    const next = repeater.itemAt(index + 1);
                    if (next)
                        next.forceInputFocus();
                }
            }
        }
    }
}
