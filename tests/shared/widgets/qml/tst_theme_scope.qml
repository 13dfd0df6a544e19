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
    Rectangle {
        id: outside
        color: ThemeScope.theme.primary
    }

    TestCase {
        name: "ThemeScope"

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
    }
}
