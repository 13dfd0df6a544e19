pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// A card that opens its page by growing it out of itself (ExpandRoute). The card comes from
// `card`, whose root declares `property var open`, a function the card calls when tapped, and
// `property bool face`, true on the copy the route draws while the page grows and shrinks (its
// figures show as they stand, without counting again).
//
//   ExpandOnTap {
//       radius: 20
//       color: tileColour
//       card: Component { Tile { required property var open; property bool face; onClicked: open() } }
//       page: Component { DetailPage { } }
//       onOpened: ...        // just before the page is pushed
//       onClosed: ...        // after the page has fully closed
//   }
//
// While the page is up the card is invisible and takes no input (the route draws its face);
// a second open meanwhile does nothing. The page is pushed on the nearest AppNavigator.
Item {
    id: expander

    required property Component card
    required property Component page
    property var pageProperties: ({})
    property real radius: 0
    property color color: "transparent"
    readonly property bool isOpen: d.isOpen
    readonly property Item cardItem: d.cardItem

    signal opened()
    signal closed()

    function open() {
        const navigator = expander.AppNavigator.navigator;
        if (d.isOpen || navigator === null)
            return;
        const route = expandRoute.createObject(navigator, {
            contentComponent: expander.page,
            contentProperties: expander.pageProperties,
            sourceItem: expander,
            sourceComponent: expander.card,
            sourceProperties: { open: () => {}, face: true },
            color: expander.color,
            radius: expander.radius
        });
        d.isOpen = true;
        expander.opened();
        d.request = navigator.pushRoute(route);
    }

    implicitWidth: d.cardItem ? d.cardItem.implicitWidth : 0
    implicitHeight: d.cardItem ? d.cardItem.implicitHeight : 0

    Component.onCompleted: {
        d.cardItem = expander.card.createObject(expander, { open: () => expander.open() });
        if (d.cardItem)
            d.cardItem.anchors.fill = expander;
    }

    QtObject {
        id: d
        property bool isOpen: false
        property Item cardItem: null
        property RouteRequest request: null
    }

    Binding {
        target: d.cardItem
        property: "opacity"
        value: d.isOpen ? 0 : 1
        when: d.cardItem !== null
    }

    Binding {
        target: d.cardItem
        property: "enabled"
        value: !d.isOpen
        when: d.cardItem !== null
    }

    Connections {
        target: d.request
        function onClosed() {
            d.request = null;
            d.isOpen = false;
            expander.closed();
        }
    }

    Component {
        id: expandRoute
        ExpandRoute { }
    }
}
