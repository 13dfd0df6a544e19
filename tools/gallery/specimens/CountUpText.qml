pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Gallery

// CountUpText at its final figure (reduced motion): a balance with prefix and suffix styles, a
// placeholder without a value, and a figure too long for its width.
Column {
    spacing: 20

    StateBox {
        title: "value 128.45, prefix ¥, suffix 元 in its own style"
        CountUpText {
            value: 128.45
            prefix: "¥"
            suffix: " 元"
            style: ThemeScope.theme.headlineSmall
            suffixStyle: ThemeScope.theme.bodyMedium
        }
    }
    StateBox {
        title: "no value: placeholder"
        CountUpText {
            placeholder: "—"
            suffix: " 分"
            style: ThemeScope.theme.titleLarge
        }
    }
    StateBox {
        title: "too long for 140 points: ellipsis"
        CountUpText {
            width: 140
            value: 99999.99
            prefix: "¥"
            suffix: " 元"
            style: ThemeScope.theme.headlineSmall
        }
    }
}
