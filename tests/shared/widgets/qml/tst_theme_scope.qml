import QtQuick
import QtTest
import Qihe.Theme

Item {
    id: root
    width: 200
    height: 200

    ThemeSettings { id: settings }

    Item {
        id: scoped
        ThemeScope.settings: settings
        Rectangle {
            id: inner
            color: ThemeScope.theme.primary
        }
    }
    // One settings object under two scopes: one switches at once, the other blends over a second.
    ThemeSettings { id: shared }
    Item {
        ThemeScope.settings: shared
        Rectangle {
            id: instant
            color: ThemeScope.theme.surface
        }
    }
    Item {
        id: animated
        ThemeScope.settings: shared
        ThemeScope.animationDuration: 1000
        Rectangle {
            id: blended
            color: ThemeScope.theme.surface
        }
    }

    Rectangle {
        id: outside
        color: ThemeScope.theme.primary
    }

    // The system's text size set at the root's scope; a scope of its own below it follows it.
    ThemeSettings { id: sized }
    Item {
        id: sizedScope
        ThemeScope.settings: sized
        Text {
            id: sizedText
            font.pixelSize: ThemeScope.theme.bodyMedium.size
        }
        Item {
            ThemeScope.settings: settings
            Text {
                id: nestedText
                font.pixelSize: ThemeScope.theme.bodyMedium.size
            }
        }
    }

    // An item moved out of a dark scope and later into a light one.
    ThemeSettings { id: darkSettings }
    ThemeSettings { id: lightSettings }
    Item {
        ThemeScope.settings: darkSettings
        Rectangle {
            id: moving
            color: ThemeScope.theme.surface
        }
    }
    Item {
        id: lightScope
        ThemeScope.settings: lightSettings
    }

    TestCase {
        name: "ThemeScope"

        function test_textScale_data() {
            return [
                { tag: "the base size", scale: 1, size: 14 },
                { tag: "larger", scale: 1.5, size: 21 },
                { tag: "at most twice", scale: 3.5, size: 28 },
                { tag: "smaller has no bound", scale: 0.8, size: 11.2 },
                { tag: "nonsense is the base size", scale: 0, size: 14 },
                { tag: "not a number", scale: NaN, size: 14 },
            ];
        }

        function test_textScale(data) {
            sizedScope.ThemeScope.textScale = data.scale;
            compare(sizedText.ThemeScope.textScale, Math.min(data.size / 14, 2));
            fuzzyCompare(sizedText.ThemeScope.theme.bodyMedium.size, data.size, 0.01);
            fuzzyCompare(sizedText.ThemeScope.theme.textScale * 14, data.size, 0.01);
            // Pixel sizes are whole numbers.
            compare(sizedText.font.pixelSize, Math.floor(data.size));
            compare(nestedText.font.pixelSize, Math.floor(data.size), "a nested scope builds its themes at the same size");
            compare(outside.ThemeScope.theme.bodyMedium.size, 14, "outside any scope the base size");
            sizedScope.ThemeScope.textScale = 1;
            fuzzyCompare(nestedText.font.pixelSize, 14, 0.01);
        }

        function test_inheritsAndFollows() {
            compare(outside.ThemeScope.settings, null)
            compare(inner.ThemeScope.settings, settings)
            compare(inner.color, "#1d6fd8")
            settings.setSkinIndex(8)
            compare(inner.color, "#232833")
            settings.setModeIndex(2)
            verify(inner.ThemeScope.dark)
            verify(!outside.ThemeScope.dark)
        }

        // Taken out of its tree (as an item is while it is destroyed) an item keeps its theme and
        // changes nothing; placed again it follows its new scope.
        function test_detachedItemKeepsItsTheme() {
            lightSettings.setModeIndex(1)
            darkSettings.setModeIndex(2)
            verify(moving.ThemeScope.dark)
            const dark = moving.color.toString()
            moving.parent = null
            verify(moving.ThemeScope.dark)
            compare(moving.color.toString(), dark)
            moving.parent = lightScope
            verify(!moving.ThemeScope.dark)
            verify(moving.color.toString() !== dark)
        }

        // A mode change blends through in-between colours and lands exactly on the new theme; a
        // change back during the run starts from the colours shown at that moment.
        function test_animatedChange() {
            const light = instant.color.toString()
            const lightGlow = instant.ThemeScope.glow.toString()
            compare(blended.color.toString(), light)
            shared.setModeIndex(2)
            const dark = instant.color.toString()
            verify(dark !== light)
            compare(blended.color.toString(), light, "the run starts from the old colours")
            verify(!blended.ThemeScope.dark)
            compare(blended.ThemeScope.glow.toString(), lightGlow)

            tryVerify(() => blended.color.toString() !== light, 1000)
            const between = blended.color.toString()
            verify(between !== dark, "an in-between colour")

            shared.setModeIndex(1)
            compare(instant.color.toString(), light)
            compare(blended.color.toString(), between, "the new run starts where the last one was")
            tryCompare(blended, "color", instant.color, 3000)
            verify(!blended.ThemeScope.dark)
            compare(blended.ThemeScope.glow.toString(), lightGlow)

            // Without a duration the change is immediate again.
            animated.ThemeScope.animationDuration = 0
            shared.setModeIndex(2)
            compare(blended.color, instant.color)
            verify(blended.ThemeScope.dark)
            shared.setModeIndex(0)
        }
    }
}
