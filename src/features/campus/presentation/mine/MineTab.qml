pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The third tab ("我的"): the student's name and id, the inline failure of a first profile load,
// the school details, the link rows, the sign-out button with its confirmation and the
// disclaimer, in one scrolling column ("mine.scroll") at most 600 wide and centred.
//
//   MineTab { shell: homeShellModel }
//
// Everything shown comes from its MineTabModel; the pages it opens go through the shell (the
// placeholder of "毕业情况", the announcement center, the feedback page and the update sheet as a
// manual check), the theme and reminder sheets drop from the top, and the two dialogs (sign-out,
// about) are alert dialogs on the navigator.
Item {
    id: tab

    required property HomeShellModel shell
    /// What the shell's bar covers at the bottom; the column ends 32 points above it.
    property real bottomInset: 0
    readonly property MineTabModel model: mineModel
    readonly property var theme: ThemeScope.theme

    MineTabModel {
        id: mineModel
        auth: tab.shell.auth
        campus: tab.shell.campus
        ops: tab.shell.ops
    }

    function navigator(): AppNavigator {
        return tab.AppNavigator.navigator;
    }

    // Opens what the row leads to (MineLinkTarget in C++ decides).
    function activate(row: var) {
        const navigator = tab.navigator();
        switch (row.opens) {
        case "feature":
            tab.shell.openFeature(row.target);
            break;
        case "opsRoute":
            tab.shell.handleOpsRoute(row.target);
            break;
        case "themeSheet":
            if (navigator)
                MineRoutes.showThemeSheet(navigator, row.barrierLabel);
            break;
        case "reminderSheet":
            if (navigator)
                MineRoutes.showCourseReminderSheet(navigator, tab.shell.campus, row.barrierLabel);
            break;
        case "about":
            tab.openAbout();
            break;
        }
    }

    function confirmSignOut() {
        const navigator = tab.navigator();
        if (!navigator || mineModel.signingOut)
            return;
        const request = navigator.showDialog(alertDialog, mineModel.signOutDialog());
        request.finished.connect(mineModel, result => mineModel.signOutConfirmed(result));
    }

    function openAbout() {
        const navigator = tab.navigator();
        if (!navigator)
            return;
        // The about text is the one of this moment; the version and the switch follow the
        // service operations while the dialog is open.
        navigator.showDialog(aboutDialog, Object.assign({ aboutText: mineModel.aboutText() }, mineModel.aboutDialog()));
    }

    Component {
        id: alertDialog
        AppAlertDialog {}
    }

    Component {
        id: aboutDialog
        AppAlertDialog {
            id: about
            objectName: "about"

            property string aboutText
            property string switchTitle
            property string switchSubtitle

            Text {
                textFormat: Text.PlainText
                objectName: "about.version"
                text: mineModel.aboutVersionLine
                color: ThemeScope.theme.onSurfaceVariant
                font.pixelSize: ThemeScope.theme.bodySmall.size
                Layout.topMargin: 8
                Layout.fillWidth: true
            }
            Text {
                textFormat: Text.PlainText
                objectName: "about.text"
                text: about.aboutText
                color: ThemeScope.theme.onSurface
                font.pixelSize: ThemeScope.theme.bodyMedium.size
                lineHeight: 1.5
                lineHeightMode: Text.ProportionalHeight
                wrapMode: Text.Wrap
                Layout.topMargin: 16
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 12
                Layout.topMargin: 16
                Layout.fillWidth: true

                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Text {
                        textFormat: Text.PlainText
                        text: about.switchTitle
                        color: ThemeScope.theme.onSurface
                        font.pixelSize: ThemeScope.theme.bodyLarge.size
                        font.weight: 500
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: about.switchSubtitle
                        color: ThemeScope.theme.onSurfaceVariant
                        font.pixelSize: ThemeScope.theme.bodySmall.size
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
                AppSwitch {
                    objectName: "about.diagnosticsOptIn"
                    text: about.switchTitle
                    checked: mineModel.diagnosticsOptIn
                    onToggleRequested: value => {
                        Haptics.selectionClick();
                        mineModel.setDiagnosticsOptIn(value);
                    }
                }
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "mine.scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + column.y + tab.bottomInset + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        readonly property real side: CampusPageRules.sidePadding(width)

        ColumnLayout {
            id: column
            x: scroller.side
            y: 24
            width: scroller.width - 2 * scroller.side
            spacing: 0

            // The header: the name (a placeholder block until anything is known) and the id.
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 36

                Skeleton {
                    objectName: "mine.nameLoading"
                    visible: mineModel.nameLoading
                    anchors.verticalCenter: parent.verticalCenter
                    width: 96
                    height: 28
                    radius: 8
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "mine.name"
                    visible: !mineModel.nameLoading
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    text: mineModel.name
                    elide: Text.ElideRight
                    color: tab.theme.onSurface
                    font.pixelSize: 28 * ThemeScope.theme.textScale
                    font.weight: 700
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "mine.studentId"
                visible: mineModel.idLine !== ""
                text: mineModel.idLine
                color: tab.theme.onSurfaceVariant
                font.pixelSize: tab.theme.bodyMedium.size
                Layout.topMargin: 4
                Layout.fillWidth: true
            }

            InlineFailure {
                objectName: "mine.failure"
                visible: mineModel.failure !== ""
                message: mineModel.failure
                onRetry: mineModel.retryProfile()
                Layout.topMargin: 16
                Layout.fillWidth: true
            }

            RowGroup {
                objectName: "mine.info"
                visible: mineModel.infoRows.length > 0
                Layout.topMargin: 20
                Layout.fillWidth: true

                Repeater {
                    model: mineModel.infoRows
                    delegate: MineInfoRow {
                        required property var modelData
                        width: parent ? parent.width : 0
                        label: modelData.label
                        value: modelData.value
                    }
                }
            }

            RowGroup {
                objectName: "mine.links"
                Layout.topMargin: 20
                Layout.fillWidth: true

                Repeater {
                    model: mineModel.linkRows
                    delegate: MineLinkRow {
                        id: link
                        required property var modelData
                        width: parent ? parent.width : 0
                        objectName: modelData.key !== "" ? modelData.key : "mine.link." + modelData.action
                        title: modelData.title
                        iconName: modelData.icon
                        onActivated: tab.activate(link.modelData)

                        ThemeSummary {
                            width: Math.min(112, implicitWidth)
                            visible: link.modelData.action === "theme" && ThemeScope.settings !== null
                        }
                        Rectangle {
                            objectName: "mine.unreadBadge"
                            visible: link.modelData.action === "announcements" && mineModel.unreadBadge !== ""
                            width: Math.max(22, badgeText.implicitWidth + 14)
                            height: 22
                            radius: height / 2
                            color: ThemeScope.theme.primary

                            Text {
                                id: badgeText
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: mineModel.unreadBadge
                                color: ThemeScope.theme.onPrimary
                                font.pixelSize: 12 * ThemeScope.theme.textScale
                                font.weight: 600
                            }
                        }
                        RowLayout {
                            visible: link.modelData.action === "update"
                            width: Math.min(112, implicitWidth)
                            spacing: 6
                            Text {
                                textFormat: Text.PlainText
                                objectName: "mine.version"
                                text: mineModel.version
                                color: ThemeScope.theme.onSurfaceVariant
                                font.pixelSize: ThemeScope.theme.bodySmall.size
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                Layout.fillWidth: true
                            }
                            Rectangle {
                                objectName: "mine.updateDot"
                                visible: mineModel.updateDot
                                implicitWidth: 8
                                implicitHeight: 8
                                radius: 4
                                color: ThemeScope.theme.error
                            }
                        }
                    }
                }
            }

            AppButton {
                objectName: "mine.signOut"
                label: mineModel.signOutLabel
                loadingLabel: mineModel.signOutLoadingLabel
                loading: mineModel.signingOut
                icon: "logout"
                variant: AppButtonVariant.Outlined
                destructive: true
                Layout.topMargin: 28
                onClicked: tab.confirmSignOut()
            }

            Text {
                textFormat: Text.PlainText
                objectName: "mine.footer"
                text: mineModel.footer
                color: tab.theme.onSurfaceVariant
                font.pixelSize: tab.theme.bodySmall.size
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.topMargin: 16
                Layout.fillWidth: true
            }
        }
    }
}
