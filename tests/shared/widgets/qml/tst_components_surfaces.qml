import QtQuick
import QtQuick.Layouts
import QtTest
import Qihe.Theme
import Qihe.Widgets

// Frosted surfaces, the page background, the form column and the segmented
// control, light and dark. Offscreen rendering may draw no shader effects: these tests look at
// structure, colours and geometry, not pixels.
Item {
    id: root
    width: 1000
    height: 700

    ThemeSettings {
        id: darkSettings
        Component.onCompleted: setModeIndex(2)
    }

    Rectangle {
        id: scenery
        width: 400
        height: 300
        color: "#336699"
    }

    FrostedCard {
        id: card
        x: 40
        y: 60
        width: 200
        height: 100
        radius: 20

        MouseArea {
            id: cardTap
            property int taps: 0
            anchors.fill: parent
            onClicked: ++taps
        }
    }

    FrostedCard {
        id: glassCard
        x: 60
        y: 160
        width: 200
        height: 100
        radius: 16
        backdrop: scenery
    }

    Item {
        x: 420
        width: 200
        height: 200
        ThemeScope.settings: darkSettings

        FrostedCard {
            id: darkCard
            width: 200
            height: 100
            radius: 12
        }
        SoftBackdrop {
            id: darkBackdrop
            y: 100
            width: 200
            height: 100
        }
    }

    SoftBackdrop {
        id: backdrop
        x: 650
        width: 300
        height: 200

        Rectangle {
            id: backdropChild
            anchors.fill: parent
            color: "transparent"
        }
    }

    Item {
        id: pageHost
        y: 300
        width: 1000
        height: 400

        AdaptivePageBody {
            id: page
            anchors.fill: parent

            Rectangle {
                id: body
                implicitHeight: 100
                Layout.fillWidth: true
            }

            footer: AppButton {
                id: footerButton
                label: "登录"
                variant: AppButtonVariant.Filled
            }
        }
    }

    AppSegmented {
        id: segmented
        x: 650
        y: 320
        width: 300
        labels: ["跟随系统", "浅色", "深色"]
        selected: 0
        onChanged: index => root.lastChoice = index
    }

    property int lastChoice: -2

    SignalSpy {
        id: changedSpy
        target: segmented
        signalName: "changed"
    }

    function find(item, predicate) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            if (predicate(child))
                return child;
            const inner = find(child, predicate);
            if (inner)
                return inner;
        }
        return null;
    }

    function frostedOf(item) {
        return find(item, child => child.blurring !== undefined);
    }

    // The card's glass fill, and its edge (a transparent rectangle with a border).
    function fillOf(item) {
        return find(item, child => child.radius === item.radius && child.border !== undefined && child.visible
                    && child.color.a > 0);
    }

    function edgeOf(item) {
        return find(item, child => child.radius === item.radius && child.border !== undefined
                    && child.color.a === 0);
    }

    TestCase {
        name: "Frosted"
        when: windowShown

        function test_cardWithoutBackdropIsJustTheFill() {
            const frosted = root.frostedOf(card);
            verify(!frosted.blurring);
            compare(root.fillOf(card).color, ThemeScope.theme.glassFill(1));
            const edge = root.edgeOf(card);
            compare(edge.border.color, ThemeScope.theme.glassEdge(1));
            compare(edge.border.width, 1);
            // The edge is drawn over the content; the content still takes taps.
            verify(edge.mapToItem(cardTap, 0, 0) !== null);
            mouseClick(card);
            compare(cardTap.taps, 1);
        }

        function test_cardColoursOverride() {
            card.color = "#80ffffff";
            card.borderColor = "#ff0000";
            compare(root.fillOf(card).color, Qt.color("#80ffffff"));
            compare(root.edgeOf(card).border.color, Qt.color("#ff0000"));
            card.color = Qt.binding(() => card.ThemeScope.theme.glassFill(1));
            card.borderColor = Qt.binding(() => card.ThemeScope.theme.glassEdge(1));
        }

        function test_darkCard() {
            const dark = darkCard.ThemeScope.theme;
            verify(dark.dark);
            compare(root.fillOf(darkCard).color, dark.glassFill(1));
            compare(root.edgeOf(darkCard).border.color, Qt.rgba(1, 1, 1, 0.08));
        }

        function test_blursTheAreaBehind() {
            const frosted = root.frostedOf(glassCard);
            verify(frosted.blurring);
            const snapshot = root.find(frosted, child => child.sourceRect !== undefined);
            compare(snapshot.sourceItem, scenery);
            tryVerify(() => snapshot.sourceRect === Qt.rect(60, 160, 200, 100));
            glassCard.x = 100;
            tryVerify(() => snapshot.sourceRect.x === 100);
            glassCard.backdrop = null;
            verify(!frosted.blurring);
            glassCard.backdrop = scenery;
        }
    }

    TestCase {
        name: "SoftBackdrop"
        when: windowShown

        function test_accent() {
            // Outside any scope there are no settings: the primary colour tints.
            compare(backdrop.ThemeScope.settings, null);
            compare(backdrop.look.wash, ThemeScope.theme.alpha(ThemeScope.theme.primary, 0.11));
            compare(backdrop.look.largeGlow, ThemeScope.theme.alpha(ThemeScope.theme.primary, 0.16));
            const glow = darkBackdrop.ThemeScope.glow;
            compare(darkBackdrop.look.wash, darkBackdrop.ThemeScope.theme.alpha(glow, 0.14));
            compare(darkBackdrop.look.smallGlow, darkBackdrop.ThemeScope.theme.alpha(glow, 0.08));
        }

        function test_layers() {
            verify(backdrop.clip);
            // The child is drawn last, on top of the decorations.
            const holder = backdropChild.parent;
            compare(backdrop.children[backdrop.children.length - 1], holder);
            const large = root.find(backdrop, child => child.diameter === 360);
            compare(large.x, 300 - 360 + 120);
            compare(large.y, -140);
            const small = root.find(backdrop, child => child.diameter === 320);
            compare(small.x, -160);
            compare(small.y, 40);
        }
    }

    TestCase {
        name: "AdaptivePageBody"
        when: windowShown

        function cleanup() {
            pageHost.width = 1000;
            body.implicitHeight = 100;
        }

        function test_margins_data() {
            return [
                { tag: "wide", width: 1000, margin: 304, content: 392 },
                { tag: "phone", width: 400, margin: 24, content: 352 },
                { tag: "narrow", width: 320, margin: 16, content: 288 },
            ];
        }

        function test_margins(data) {
            pageHost.width = data.width;
            compare(page.sideMargin, data.margin);
            tryCompare(body, "width", data.content);
            compare(body.mapToItem(page.contentItem, 0, 0).x, data.margin);
            compare(footerButton.width, data.content);
        }

        function test_footerAtTheBottom() {
            tryVerify(() => footerButton.mapToItem(page, 0, 0).y + footerButton.height === 400 - 16);
            compare(body.mapToItem(page, 0, 0).y, 24);
            compare(page.contentHeight, 400);
        }

        function test_longBodyScrolls() {
            body.implicitHeight = 600;
            tryVerify(() => page.contentHeight === 24 + 600 + 48 + footerButton.height + 16);
            compare(footerButton.mapToItem(body, 0, 0).y, 600 + 48);
        }
    }

    TestCase {
        name: "AppSegmented"
        when: windowShown

        function init() {
            changedSpy.clear();
        }

        function cleanup() {
            segmented.selected = 0;
        }

        function thumb() {
            return root.find(segmented, child => child.radius === 11);
        }

        function segment(index) {
            return root.find(segmented, child => child.Accessible.name === segmented.labels[index]
                             && child.contentItem !== undefined);
        }

        function test_track() {
            compare(segmented.height, 44);
            compare(segmented.radius, 14);
            compare(segmented.color, ThemeScope.theme.alpha(ThemeScope.theme.surfaceContainerHigh, 0.85));
            compare(thumb().width, (300 - 6) / 3);
            compare(thumb().height, 38);
            compare(thumb().color, ThemeScope.theme.surface);
        }

        function test_tapsReportButDoNotSelect() {
            mouseClick(segment(2));
            compare(changedSpy.count, 1);
            compare(changedSpy.signalArguments[0][0], 2);
            compare(root.lastChoice, 2);
            compare(segmented.selected, 0);
            // The selected segment reports too.
            mouseClick(segment(0));
            compare(changedSpy.count, 2);
            compare(changedSpy.signalArguments[1][0], 0);
        }

        function test_thumbFollowsSelection() {
            // At rest first: an earlier case's cleanup may still be sliding it back.
            tryCompare(thumb(), "x", 0);
            verify(segment(0).Accessible.selected);
            verify(!segment(1).Accessible.selected);
            segmented.selected = 2;
            verify(segment(2).Accessible.selected);
            verify(!segment(0).Accessible.selected);
            // It slides over 400 ms.
            verify(thumb().x < 2 * 98);
            tryCompare(thumb(), "x", 2 * 98);
        }

        function test_reducedMotionMovesTheThumbAtOnce() {
            tryCompare(thumb(), "x", 0);
            AppMotion.reduced = true;
            segmented.selected = 2;
            compare(thumb().x, 2 * 98);
            AppMotion.reduced = false;
        }

        function test_noSelectionHasNoThumb() {
            segmented.selected = -1;
            verify(!thumb().visible);
            verify(!segment(0).Accessible.selected);
            segmented.selected = 1;
            verify(thumb().visible);
            // Appearing, the thumb is at once in place.
            compare(thumb().x, 98);
        }
    }
}
