pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects

// Frosted glass: a Gaussian blur of what lies behind, clipped to a rounded rectangle, with the
// content drawn over it.
//
//   Frosted {
//       radius: 20
//       backdrop: pageContent     // the item drawn behind this one; never an ancestor of it
//       Column { ... }            // content, drawn unclipped over the glass
//   }
//
// Public: `radius`, `backdrop` (optional Item), `sigma` (blur deviation in points, default 18),
// `fill` (the colour under the blur, transparent by default); read-only `blurring`.
// Only the part of the backdrop under this item is blurred, followed frame by frame as either
// moves. Without a backdrop (or with sigma 0) nothing is drawn but the content. A backdrop that
// is see-through (a page over the app's background) blurs into a see-through picture, and the
// sharp content behind would show through it: give such a glass the colour behind the backdrop
// as its `fill`, drawn under the blur in the same shape. The blur needs a GPU scene graph: the
// software renderer draws the fill and the content alone. Changing `sigma` rebuilds the blur's
// shaders, so it is best not animated.
Item {
    id: frosted

    default property alias content: holder.data
    property real radius: 0
    property Item backdrop: null
    property real sigma: 18
    property color fill: "transparent"
    readonly property bool blurring: backdrop !== null && sigma > 0 && width > 0 && height > 0

    onBlurringChanged: d.track()
    onWidthChanged: d.track()
    onHeightChanged: d.track()

    QtObject {
        id: d

        /// The area under this item, in the backdrop's coordinates.
        property rect area

        function track() {
            if (!frosted.blurring)
                return;
            const mapped = frosted.backdrop.mapFromItem(frosted, 0, 0, frosted.width, frosted.height);
            if (mapped.x !== area.x || mapped.y !== area.y || mapped.width !== area.width
                    || mapped.height !== area.height)
                area = mapped;
        }
    }

    Connections {
        target: frosted.Window.window
        enabled: frosted.blurring
        function onAfterAnimating() {
            d.track();
        }
    }

    Item {
        anchors.fill: parent
        visible: frosted.blurring

        ShaderEffectSource {
            id: snapshot
            anchors.fill: parent
            sourceItem: frosted.blurring ? frosted.backdrop : null
            sourceRect: d.area
            visible: false
        }

        GaussianBlur {
            id: blurred
            anchors.fill: parent
            source: snapshot
            deviation: frosted.sigma
            radius: Math.ceil(2 * frosted.sigma)
            samples: 2 * radius + 1
            visible: false
        }

        // The fill under the blur; a glass without one keeps a single rounded shape.
        Rectangle {
            anchors.fill: parent
            visible: frosted.fill.a > 0
            radius: visible ? frosted.radius : 0
            antialiasing: true
            color: frosted.fill
        }

        Rectangle {
            id: shape
            anchors.fill: parent
            radius: frosted.radius
            antialiasing: true
            visible: false
        }

        OpacityMask {
            anchors.fill: parent
            source: blurred
            maskSource: shape
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
