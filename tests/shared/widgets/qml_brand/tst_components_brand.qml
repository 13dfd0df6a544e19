import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets

// The logo tile and the product header. Run on its own (see components.cmake): the image's
// texture outlives the test in Qt 6.4's software scene graph.
Item {
    id: root
    width: 300
    height: 300

    ThemeSettings {
        id: darkSettings
        Component.onCompleted: setModeIndex(2)
    }

    BrandHeader {
        id: header
        x: 20
        y: 20
    }

    Item {
        x: 150
        ThemeScope.settings: darkSettings

        BrandMark {
            id: darkMark
            size: 40
        }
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

    TestCase {
        name: "Brand"
        when: windowShown

        function test_header() {
            const mark = root.find(header, child => child.size === 56);
            verify(mark);
            verify(mark.Accessible.ignored);
            const title = root.find(header, child => child.text === "栖禾Duvu");
            compare(title.Accessible.role, Accessible.Heading);
            compare(title.Accessible.name, "栖禾Duvu");
            compare(title.font.pixelSize, 26);
            compare(title.font.weight, 600);
            compare(title.mapToItem(mark, 0, 0).y, 56 + 16);
            fuzzyCompare(title.x + title.width / 2, mark.x + mark.width / 2, 0.5);
            compare(header.height, 56 + 16 + title.height);
        }

        function test_logoDecodedAtDrawnSize() {
            const mark = root.find(header, child => child.size === 56);
            const image = root.find(mark, child => child.sourceSize !== undefined);
            verify(image.source.toString().endsWith("assets/branding/qihe_duvu_app_icon_1024.png"));
            tryCompare(image, "status", Image.Ready);
            compare(image.sourceSize.width, Math.ceil(56 * Screen.devicePixelRatio));
            compare(image.width, 56);
            mark.size = 40;
            compare(image.sourceSize.width, Math.ceil(40 * Screen.devicePixelRatio));
            compare(image.width, 40);
            mark.size = 56;
        }

        function test_tile() {
            const shape = root.find(darkMark, child => child.radius !== undefined && !child.visible);
            compare(shape.radius, 12);
            const shadow = root.find(darkMark, child => child.glowRadius !== undefined);
            compare(shadow.glowRadius, 16);
            compare(shadow.y, 40 * 0.14);
            const dark = darkMark.ThemeScope.theme;
            verify(dark.dark);
            compare(shadow.color, dark.alpha(dark.shadow, 0.1));
        }
    }
}
