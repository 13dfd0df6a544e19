pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The campus-card page ("校园卡"): the balance counting up on the accent panel with "付款码" and
// "充值", the stale note after a failed balance refresh, then "交易记录" with the range pills
// and the transactions grouped by day; more pages load as the list nears its end, and a pull
// refreshes the balance and the first page. Every decision is CardPageModel's.
//
//   CardPage { auth: …; campus: …; ops: …; lifecycle: … }   // pushed by the home tab
//
// Keys: "card.scroll", "card.balance", "card.code", "card.recharge", "card.ranges" (pills
// "card.ranges.N"), "card.transactions.loading|failure|empty", "card.group.N", "card.row.N.M",
// "card.footer.failure|loading|more|end", "card.toast".
Item {
    id: page

    required property AuthController auth
    required property CampusController campus
    required property OpsController ops
    /// The app's lifecycle, handed on to the top-up and the payment code.
    property AppLifecycle lifecycle: null
    /// The school's cashier page by address (empty: the top-up offers no cashier).
    property url cashierPage
    readonly property CardPageModel model: cardModel
    readonly property var theme: ThemeScope.theme
    readonly property int crossFade: AppMotion.reduced ? 0 : 250

    objectName: "cardPage"

    function navigator(): AppNavigator {
        return page.AppNavigator.navigator;
    }

    /// The cashier page's component, loaded at the first top-up; null without one.
    function cashier(): Component {
        if (page.cashierPage.toString() === "")
            return null;
        const component = Qt.createComponent(page.cashierPage);
        return component.status === Component.Ready ? component : null;
    }

    function showDetails(row: var) {
        const navigator = page.navigator();
        if (navigator)
            CampusParts.showDetailSheet(navigator, row.title, row.detailRows, row.detailValue, cardModel.amountLabel);
    }

    function onAccent(opacity: real): color {
        return CampusParts.onAccent(page.theme, opacity);
    }

    CardPageModel {
        id: cardModel
        auth: page.auth
        campus: page.campus
        ops: page.ops

        onCodeRequested: {
            const navigator = page.navigator();
            if (navigator)
                CampusCodeRoutes.showCampusCodeSheet(navigator, page.campus, page.lifecycle);
        }
        onRechargeRequested: {
            const navigator = page.navigator();
            if (navigator)
                RechargeRoutes.showRechargeSheet(navigator, page.campus, page.lifecycle, page.cashier());
        }
        onMessageRequested: (text, durationMs) => toast.show(text, durationMs)
    }

    // The first loads wait for the page's first frame.
    Component.onCompleted: Qt.callLater(() => cardModel.start())

    component Gap: Item {
        width: 1
    }

    FeaturePage {
        id: frame
        anchors.fill: parent
        title: cardModel.title
        scrollKey: "card.scroll"
        refreshing: cardModel.refreshing
        nearEndAction: () => cardModel.nearEnd()
        onRefreshRequested: cardModel.refresh()

        AccentPanel {
            objectName: "card.panel"
            width: parent.width

            Column {
                width: parent.width
                spacing: 0

                Text {
                    textFormat: Text.PlainText
                    objectName: "card.balanceLabel"
                    width: parent.width
                    text: cardModel.balanceLabel
                    elide: Text.ElideRight
                    color: page.onAccent(0.78)
                    font.pixelSize: page.theme.bodyMedium.size
                }
                Gap { height: 6 }
                ContentSwitcher {
                    objectName: "card.figure"
                    width: parent.width
                    height: implicitHeight
                    contentKey: cardModel.balanceForm
                    contentData: ({ value: cardModel.balanceValue, text: cardModel.balanceText,
                                    failure: cardModel.balanceFailure })
                    sourceComponent: cardModel.balanceForm === CardPageModel.Figure ? figure
                                   : cardModel.balanceForm === CardPageModel.BalanceFailure ? balanceFailure
                                   : cardModel.balanceForm === CardPageModel.NoAccounts ? noAccounts : balanceSkeleton
                    duration: page.crossFade
                    transition: MotionMath.FadeThrough
                }
                Repeater {
                    model: cardModel.otherAccounts
                    delegate: Text {
                        textFormat: Text.PlainText
                        required property string modelData
                        required property int index
                        objectName: "card.account." + (index + 1)
                        topPadding: 4
                        width: parent ? parent.width : 0
                        text: modelData
                        elide: Text.ElideRight
                        color: page.onAccent(0.78)
                        font.family: AppFonts.tabular
                        font.pixelSize: page.theme.bodySmall.size
                    }
                }
                Gap { height: 18 }
                Flow {
                    width: parent.width
                    spacing: 12

                    CardAction {
                        objectName: "card.code"
                        label: cardModel.codeLabel
                        iconName: "qrCode"
                        filled: false
                        onTapped: cardModel.openCode()
                    }
                    CardAction {
                        objectName: "card.recharge"
                        label: cardModel.rechargeLabel
                        iconName: "add"
                        filled: true
                        onTapped: cardModel.openRecharge()
                    }
                }
            }
        }

        Gap {
            height: stale.visible ? 12 : 0
        }
        StaleNote {
            id: stale
            objectName: "card.staleNote"
            width: parent.width
            visible: cardModel.staleText !== ""
            text: cardModel.staleText
        }

        Gap { height: 32 }
        SectionHeader {
            width: parent.width
            title: cardModel.sectionTitle
        }
        Gap { height: 12 }
        ChoicePills {
            objectName: "card.ranges"
            width: parent.width
            options: [0, 1, 2]
            selected: cardModel.range
            labelOf: option => cardModel.rangeLabels[option]
            onChosen: option => cardModel.select(option)
        }
        Gap { height: 16 }

        // Nothing loaded yet: a 100 × 14 line over three rows' blocks.
        Column {
            objectName: "card.transactions.loading"
            visible: cardModel.listState === CardPageModel.ListPlaceholder
            width: parent.width
            spacing: 8
            Accessible.role: Accessible.StaticText
            Accessible.name: cardModel.loadingLabel

            Skeleton {
                width: 100
                height: 14
                radius: 6
            }
            Repeater {
                model: 3
                delegate: Skeleton {
                    required property int index
                    width: parent ? parent.width : 0
                    height: 64
                    radius: 16
                }
            }
        }

        InlineFailure {
            objectName: "card.transactions.failure"
            visible: cardModel.listState === CardPageModel.ListFailure
            width: parent.width
            message: cardModel.listFailure
            onRetry: cardModel.reloadList()
        }

        Item {
            visible: cardModel.listState === CardPageModel.ListEmpty
            width: parent.width
            // 24 below the pills.
            height: visible ? empty.implicitHeight + 8 : 0
            StatePanel {
                id: empty
                objectName: "card.transactions.empty"
                y: 8
                width: parent.width
                bounded: false
                title: cardModel.emptyTitle
                icon: "receipt"
                tone: PanelTone.Neutral
            }
        }

        Column {
            objectName: "card.transactions"
            visible: cardModel.listState === CardPageModel.ListShown
            width: parent.width
            spacing: 0

            Repeater {
                model: cardModel.groups
                delegate: Column {
                    id: group
                    required property var modelData
                    required property int index
                    objectName: "card.group." + index
                    width: parent ? parent.width : 0
                    topPadding: index === 0 ? 0 : 20

                    Text {
                        textFormat: Text.PlainText
                        objectName: "card.group." + group.index + ".heading"
                        leftPadding: 4
                        bottomPadding: 8
                        text: group.modelData.heading
                        color: page.theme.onSurfaceVariant
                        font.pixelSize: page.theme.titleSmall.size
                        font.weight: page.theme.titleSmall.weight
                        Accessible.role: Accessible.Heading
                    }
                    RowGroup {
                        width: parent.width
                        Repeater {
                            model: group.modelData.rows
                            delegate: TransactionRow {
                                required property var modelData
                                required property int index
                                objectName: "card.row." + group.index + "." + index
                                width: parent ? parent.width : 0
                                row: modelData
                            }
                        }
                    }
                }
            }

            Gap { height: 12 }
            ContentSwitcher {
                objectName: "card.footer"
                width: parent.width
                height: Math.max(48, implicitHeight)
                contentKey: cardModel.footer
                contentData: ({ failure: cardModel.footerFailure })
                sourceComponent: cardModel.footer === CardPageModel.FooterFailure ? footerFailure
                               : cardModel.footer === CardPageModel.FooterLoading ? footerLoading
                               : cardModel.footer === CardPageModel.FooterMore ? footerMore : footerEnd
                duration: page.crossFade
                transition: MotionMath.FadeThrough
            }
        }
    }

    OpsToast {
        id: toast
        objectName: "card.toast"
    }

    // The two card actions: pill buttons at least 48 high that shrink a little while pressed;
    // the top-up one filled with the on-accent colour.
    component CardAction: PressScale {
        id: action
        property string label
        property string iconName
        property bool filled: false
        signal tapped()

        pressedScale: 0.97
        width: pill.implicitWidth
        height: pill.implicitHeight

        Rectangle {
            id: pill
            implicitWidth: content.implicitWidth + 40
            implicitHeight: Math.max(48, content.implicitHeight + 20)
            radius: height / 2
            color: action.filled ? page.theme.onPrimary : page.onAccent(0.16)
            border.width: action.filled ? 0 : 1
            border.color: page.onAccent(0.32)
            Accessible.role: Accessible.Button
            Accessible.name: action.label
            Accessible.onPressAction: action.tapped()

            Row {
                id: content
                anchors.centerIn: parent
                spacing: 8
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: action.iconName
                    size: 20
                    color: action.filled ? page.theme.primary : page.theme.onPrimary
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: action.label
                    color: action.filled ? page.theme.primary : page.theme.onPrimary
                    font.pixelSize: 15 * ThemeScope.theme.textScale
                    font.weight: page.theme.labelLarge.weight
                }
            }
            TapHandler {
                onTapped: action.tapped()
            }
        }
    }

    // One transaction: the receipt (or, for a refund, the undo) tile, the title with its refund
    // chip over the meta line, and the amount; a tap opens its details.
    component TransactionRow: Item {
        id: line
        property var row: ({})
        readonly property bool hasMeta: line.row.meta !== ""

        implicitHeight: Math.max(38, texts.implicitHeight) + 24
        Accessible.role: Accessible.Button
        Accessible.name: line.row.title + " " + line.row.amount
        Accessible.onPressAction: page.showDetails(line.row)

        Rectangle {
            id: tile
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 38
            height: 38
            radius: 12
            color: line.row.refund ? page.theme.alpha(page.theme.status.success, 0.12)
                                   : page.theme.alpha(page.theme.primary, 0.10)
            AppIcon {
                anchors.centerIn: parent
                name: line.row.refund ? "undo" : "receipt"
                size: 20
                color: line.row.refund ? page.theme.status.success : page.theme.primary
            }
        }

        Column {
            id: texts
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: amount.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Row {
                width: parent.width
                spacing: 6
                Text {
                    textFormat: Text.PlainText
                    objectName: "title"
                    width: Math.min(implicitWidth, parent.width - (chip.visible ? chip.width + 6 : 0))
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.row.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: page.theme.onSurface
                    font.pixelSize: page.theme.bodyLarge.size
                    font.weight: 500
                }
                TagChip {
                    id: chip
                    objectName: "refund"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: line.row.refund
                    label: cardModel.refundLabel
                    color: page.theme.status.success
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "meta"
                visible: line.hasMeta
                width: parent.width
                text: line.row.meta
                elide: Text.ElideRight
                maximumLineCount: 1
                color: page.theme.onSurfaceVariant
                font.pixelSize: page.theme.bodySmall.size
            }
        }

        Text {
            id: amount
            textFormat: Text.PlainText
            objectName: "amount"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: line.row.amount
            color: line.row.incoming ? page.theme.status.success : page.theme.onSurface
            font.family: AppFonts.tabular
            font.pixelSize: page.theme.bodyLarge.size
            font.weight: 600
        }

        TapHandler {
            onTapped: page.showDetails(line.row)
        }
    }

    Component {
        id: figure
        Item {
            id: figureItem
            property var shown
            implicitHeight: count.implicitHeight
            CountUpText {
                id: count
                objectName: "card.balance"
                width: Math.min(implicitWidth, parent.width)
                value: figureItem.shown.value
                placeholder: figureItem.shown.text
                prefix: cardModel.balancePrefix
                style: ({ size: 34, weight: 700, height: 1.15 })
                color: page.onAccent(1)
            }
        }
    }

    Component {
        id: balanceSkeleton
        Item {
            property var shown
            implicitHeight: 40
            Skeleton {
                objectName: "card.balanceSkeleton"
                width: 160
                height: 40
                radius: 10
                color: page.onAccent(0.22)
            }
        }
    }

    Component {
        id: balanceFailure
        Row {
            id: failureRow
            property var shown
            objectName: "card.balanceFailure"
            spacing: 8
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 240)
                text: failureRow.shown.failure
                wrapMode: Text.Wrap
                color: page.onAccent(0.92)
                font.pixelSize: page.theme.bodyMedium.size
            }
            OpsTextButton {
                objectName: "card.balanceFailure.retry"
                anchors.verticalCenter: parent.verticalCenter
                label: CampusPageRules.retryLabel
                color: page.theme.onPrimary
                onClicked: cardModel.retryBalance()
            }
        }
    }

    Component {
        id: noAccounts
        Item {
            property var shown
            implicitHeight: 40
            Text {
                textFormat: Text.PlainText
                objectName: "card.noAccounts"
                anchors.verticalCenter: parent.verticalCenter
                text: cardModel.noAccountsText
                color: page.onAccent(0.92)
                font.pixelSize: page.theme.titleMedium.size
            }
        }
    }

    Component {
        id: footerFailure
        Item {
            id: failureFooter
            property var shown
            implicitHeight: strip.implicitHeight
            InlineFailure {
                id: strip
                objectName: "card.footer.failure"
                width: parent.width
                message: failureFooter.shown.failure
                onRetry: cardModel.loadMore()
            }
        }
    }

    Component {
        id: footerLoading
        Item {
            property var shown
            objectName: "card.footer.loading"
            implicitHeight: 48
            Accessible.role: Accessible.StaticText
            Accessible.name: cardModel.loadingMoreLabel
            Spinner {
                anchors.centerIn: parent
                size: 22
                color: page.theme.primary
            }
        }
    }

    Component {
        id: footerMore
        Item {
            property var shown
            implicitHeight: 48
            OpsTextButton {
                objectName: "card.footer.more"
                anchors.centerIn: parent
                label: cardModel.loadMoreLabel
                onClicked: cardModel.loadMore()
            }
        }
    }

    Component {
        id: footerEnd
        Item {
            property var shown
            implicitHeight: 48
            Text {
                textFormat: Text.PlainText
                objectName: "card.footer.end"
                anchors.centerIn: parent
                text: cardModel.endText
                color: page.theme.onSurfaceVariant
                font.pixelSize: page.theme.bodySmall.size
            }
        }
    }
}
