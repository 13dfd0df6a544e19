pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// A panel body of the password-reset page: the loading panel, the verification step without
// methods, or an outcome view, drawn as a state panel with its buttons (filled or outlined).
//
//   ResetPanelView { panel: page.panel; onAction: name => page.runPanelAction(name) }
//
// `panel` has key, title, message, icon, tone, loading and buttons (each with key, label,
// filled, icon, enabled, loading, loadingLabel and action).
StatePanel {
    id: view

    property var panel: ({})

    signal action(string name)

    objectName: panel.key ?? ""
    title: panel.title ?? ""
    message: panel.message ?? ""
    icon: panel.icon ?? ""
    tone: panel.tone ?? PanelTone.Neutral
    loading: panel.loading ?? false

    Repeater {
        model: view.panel.buttons ?? []

        delegate: AppButton {
            required property var modelData

            objectName: modelData.key
            label: modelData.label
            variant: modelData.filled ? AppButtonVariant.Filled : AppButtonVariant.Outlined
            icon: modelData.icon
            enabled: modelData.enabled
            loading: modelData.loading
            loadingLabel: modelData.loadingLabel
            onClicked: view.action(modelData.action)
        }
    }
}
