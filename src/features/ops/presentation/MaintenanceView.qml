pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Ops

// The layout of the maintenance page (MaintenancePage binds it to its model). `model` is a
// MaintenanceModel, or any object with the same properties (title, message, retryLabel,
// retryLoadingLabel, retrying, showNoticeCenter, noticeCenterLabel, retryKey).
//
// One state panel on the soft backdrop, neutral, with an engineering icon: the title, the
// message, the filled "重新检查状态" (spinning with "正在检查…" while a refresh runs) and, when
// the backend allows it and an announcement is active, the outlined "查看最新公告".
Item {
    id: view

    required property var model

    signal retry()
    signal openNoticeCenter()

    SoftBackdrop {
        anchors.fill: parent

        StatePanel {
            objectName: "maintenance.panel"
            anchors.fill: parent
            title: view.model.title
            message: view.model.message
            icon: "engineering"
            tone: PanelTone.Neutral

            AppButton {
                objectName: view.model.retryKey
                label: view.model.retryLabel
                loadingLabel: view.model.retryLoadingLabel
                loading: view.model.retrying
                icon: "refresh"
                variant: AppButtonVariant.Filled
                onClicked: view.retry()
            }
            AppButton {
                objectName: "maintenance.noticeCenter"
                visible: view.model.showNoticeCenter
                label: view.model.noticeCenterLabel
                icon: "megaphone"
                variant: AppButtonVariant.Outlined
                onClicked: view.openNoticeCenter()
            }
        }
    }
}
