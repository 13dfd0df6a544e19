pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The recharge form: where the money goes, the open payment (if any), the school's tip, another
// student's card, the amount (offered tiles or typed), the pay method, the payment password when
// the school asks for it, the error and "下一步". Every input is a drawn field with its own drawn
// keypad, at most one open. While the configuration loads: placeholder blocks; when it cannot be
// read: the failure strip with "重试".
Item {
    id: step

    required property RechargeFlowModel model
    property var backAction: null
    readonly property AppTheme theme: ThemeScope.theme
    readonly property bool inert: step.model.disabled

    implicitHeight: body.implicitHeight + 16
    // A step on its way out ignores touches.
    enabled: !(parent && parent.leaving === true)

    component SectionLabel: Text {
        textFormat: Text.PlainText
        color: step.theme.onSurfaceVariant
        font.pixelSize: step.theme.labelLarge.size
        font.weight: 600
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Column {
        id: body

        x: 16
        width: step.width - 32
        spacing: 12

        SheetHeader {
            objectName: "recharge.header"
            width: parent.width
            title: step.model.formTitle
            backAction: step.backAction
        }

        // While loading, or when the configuration could not be read.
        Column {
            objectName: "recharge.skeleton"
            width: parent.width
            spacing: 12
            visible: step.model.formView === RechargeFlowModel.Skeleton
            Accessible.role: Accessible.StaticText
            Accessible.name: step.model.texts.loadingConfig

            Skeleton { height: 72; radius: 20 }
            Row {
                spacing: 8
                Repeater {
                    model: 3
                    Skeleton {
                        width: (body.width - 16) / 3
                        height: 58
                        radius: 14
                    }
                }
            }
            Skeleton { height: 116; radius: 16 }
        }

        InlineFailure {
            objectName: "recharge.failure"
            width: parent.width
            visible: step.model.formView === RechargeFlowModel.Failure
            message: step.model.loadFailure
            onRetry: step.model.load()
        }

        Column {
            id: form

            objectName: "recharge.form"
            width: parent.width
            spacing: 12
            visible: step.model.formView === RechargeFlowModel.Ready

            RechargeSummary {
                width: parent.width
                model: step.model
            }

            RechargePendingStrip {
                width: parent.width
                visible: step.model.busy
                model: step.model
            }

            StatusBanner {
                objectName: "recharge.tip"
                width: parent.width
                visible: step.model.tip !== ""
                tone: StatusTone.Info
                message: step.model.tip
            }

            // Another student's card.
            Column {
                width: parent.width
                spacing: 12
                visible: step.model.canPayOther

                RowGroup {
                    width: parent.width

                    Item {
                        objectName: "recharge.forOther"
                        width: parent.width
                        height: 56
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: step.model.texts.forOther
                        Accessible.checkable: true
                        Accessible.checked: step.model.forOther
                        Accessible.onPressAction: step.model.setForOther(!step.model.forOther)

                        Text {
                            textFormat: Text.PlainText
                            anchors.left: parent.left
                            anchors.leftMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: step.model.texts.forOther
                            color: step.inert ? step.theme.alpha(step.theme.onSurface, 0.4) : step.theme.onSurface
                            font.pixelSize: step.theme.bodyLarge.size
                            Accessible.ignored: true
                        }
                        // The switch shows the model's flag; a tap on it or on the row asks
                        // the model to change it. The row speaks for both.
                        AppSwitch {
                            objectName: "recharge.forOther.switch"
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            enabled: !step.inert
                            checked: step.model.forOther
                            Accessible.ignored: true
                            onToggleRequested: value => step.model.setForOther(value)
                        }
                        TapHandler {
                            enabled: !step.inert
                            onTapped: step.model.setForOther(!step.model.forOther)
                        }
                    }
                }

                RechargeReveal {
                    width: parent.width
                    shown: step.model.forOther

                    DrawnField {
                        objectName: "recharge.other"
                        width: parent.width
                        enabled: !step.inert
                        label: step.model.texts.otherIdLabel
                        icon: "person"
                        placeholder: step.model.texts.otherIdHint
                        value: step.model.otherText
                        active: step.model.shownPad === RechargeFlowModel.Other
                        onTap: step.model.togglePad(RechargeFlowModel.Other)
                    }
                    RechargeKeypad {
                        width: parent.width
                        model: step.model
                        which: RechargeFlowModel.Other
                        name: "other"
                    }
                }
            }

            SectionLabel {
                text: step.model.texts.amountHeading
            }

            // The offered amounts: 2 columns under 300 points, else 3.
            Flow {
                id: grid

                objectName: "recharge.amounts"
                width: parent.width
                spacing: 8
                visible: step.model.amountOptions.length > 0

                Repeater {
                    model: step.model.amountOptions

                    PressScale {
                        id: tile

                        required property var modelData
                        required property int index

                        objectName: "recharge.amount." + modelData.amount
                        width: step.model.tileWidth(grid.width)
                        height: Math.max(58, tileColumn.implicitHeight + 16)
                        pressedScale: 0.97
                        pressEnabled: !step.inert
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.label
                        Accessible.checkable: true
                        Accessible.checked: modelData.selected
                        Accessible.onPressAction: step.model.pickAmount(index)

                        FrostedCard {
                            anchors.fill: parent
                            radius: 14
                            color: tile.modelData.selected
                                   ? step.theme.alpha(step.theme.primary, step.theme.dark ? 0.22 : 0.1)
                                   : step.theme.glassFill(1)
                            borderColor: tile.modelData.selected ? step.theme.primary : step.theme.glassEdge(1)
                            borderWidth: tile.modelData.selected ? 1.5 : 1
                        }
                        Column {
                            id: tileColumn
                            anchors.centerIn: parent
                            opacity: step.inert ? 0.4 : 1
                            Text {
                                textFormat: Text.PlainText
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: tile.modelData.amountText
                                color: tile.modelData.selected ? step.theme.primary : step.theme.onSurface
                                font.family: AppFonts.tabular
                                font.pixelSize: step.theme.titleMedium.size
                                font.weight: 700
                                Accessible.ignored: true
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.horizontalCenter: parent.horizontalCenter
                                visible: tile.modelData.estimate !== ""
                                text: tile.modelData.estimate
                                color: step.theme.onSurfaceVariant
                                font.pixelSize: step.theme.labelSmall.size
                                Accessible.ignored: true
                            }
                        }
                        TapHandler {
                            enabled: !step.inert
                            onTapped: step.model.pickAmount(tile.index)
                        }
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 6
                visible: !step.model.amountLocked

                DrawnField {
                    objectName: "recharge.amount"
                    width: parent.width
                    enabled: !step.inert
                    label: step.model.texts.otherAmountLabel
                    icon: "edit"
                    prefix: step.model.texts.otherAmountPrefix
                    placeholder: step.model.texts.otherAmountHint
                    value: step.model.amountText
                    active: step.model.shownPad === RechargeFlowModel.Amount
                    onTap: step.model.togglePad(RechargeFlowModel.Amount)
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "recharge.amountEstimate"
                    x: 16
                    visible: step.model.amountEstimate !== ""
                    text: step.model.amountEstimate
                    color: step.theme.onSurfaceVariant
                    font.pixelSize: step.theme.bodySmall.size
                }
                RechargeKeypad {
                    width: parent.width
                    model: step.model
                    which: RechargeFlowModel.Amount
                    name: "amount"
                }
            }

            SectionLabel {
                text: step.model.texts.methodHeading
            }

            RowGroup {
                objectName: "recharge.methods"
                width: parent.width
                visible: step.model.methods.length > 0

                Repeater {
                    model: step.model.methods

                    RechargeMethodRow {
                        required property var modelData
                        required property int index

                        width: parent ? parent.width : 0
                        method: modelData
                        inert: step.inert
                        onChosen: step.model.chooseMethod(index)
                    }
                }
            }

            StatusBanner {
                objectName: "recharge.noMethods"
                width: parent.width
                visible: step.model.methods.length === 0
                tone: StatusTone.Warning
                message: step.model.texts.noMethods
            }

            RechargeReveal {
                width: parent.width
                shown: step.model.needsPassword

                Row {
                    spacing: 6
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "lock"
                        size: 16
                        color: step.theme.onSurfaceVariant
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: step.model.texts.passwordNote
                        color: step.theme.onSurfaceVariant
                        font.pixelSize: step.theme.bodySmall.size
                    }
                }
                PinCells {
                    objectName: "recharge.password"
                    width: parent.width
                    enabled: !step.inert
                    count: step.model.passwordCount
                    active: step.model.shownPad === RechargeFlowModel.Password
                    error: step.model.passwordError
                    onTap: step.model.togglePad(RechargeFlowModel.Password)
                }
                RechargeKeypad {
                    width: parent.width
                    model: step.model
                    which: RechargeFlowModel.Password
                    name: "password"
                }
            }

            RechargeReveal {
                width: parent.width
                shown: step.model.errorText !== ""

                StatusBanner {
                    objectName: "recharge.error"
                    width: parent.width
                    tone: StatusTone.Error
                    message: step.model.errorText
                }
            }

            AppButton {
                objectName: "recharge.submit"
                width: parent.width
                label: step.model.submitLabel
                enabled: step.model.submitEnabled
                onClicked: step.model.next()
            }
        }
    }
}
