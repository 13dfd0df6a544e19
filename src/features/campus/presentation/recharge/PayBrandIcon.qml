pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The badge of a pay method: a rounded square (corner radius 0.26 of its side) in the brand's
// colour with its mark. WeChat Pay: two white speech bubbles drawn here from simple shapes on
// green; Alipay: "支" in white on blue; the card balance: a wallet on a light primary tint;
// anything else: a card on the high surface container. Decorative: the row beside it speaks.
//
//   PayBrandIcon { brand: PayBrand.Wechat; size: 34 }
Item {
    id: badge

    property int brand: PayBrand.Other
    property real size: 34
    readonly property AppTheme theme: ThemeScope.theme
    readonly property color wechatGreen: "#07C160"

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    // Path pieces in units of the side.
    function oval(left: real, top: real, width: real, height: real): string {
        const s = badge.size;
        const rx = width * s / 2, ry = height * s / 2;
        const cx = left * s + rx, cy = top * s + ry;
        return "M " + (cx - rx) + " " + cy + " A " + rx + " " + ry + " 0 1 0 " + (cx + rx) + " " + cy
            + " A " + rx + " " + ry + " 0 1 0 " + (cx - rx) + " " + cy + " Z ";
    }
    function dot(x: real, y: real, r: real): string {
        return badge.oval(x - r, y - r, 2 * r, 2 * r);
    }
    function triangle(x1: real, y1: real, x2: real, y2: real, x3: real, y3: real): string {
        const s = badge.size;
        return "M " + x1 * s + " " + y1 * s + " L " + x2 * s + " " + y2 * s + " L " + x3 * s + " " + y3 * s + " Z ";
    }

    Rectangle {
        anchors.fill: parent
        radius: 0.26 * badge.size
        color: badge.brand === PayBrand.Wechat ? badge.wechatGreen
             : badge.brand === PayBrand.Alipay ? "#1677FF"
             : badge.brand === PayBrand.Card ? badge.theme.alpha(badge.theme.primary, 0.12)
             : badge.theme.surfaceContainerHigh
    }

    Shape {
        anchors.fill: parent
        visible: badge.brand === PayBrand.Wechat
        layer.enabled: true
        layer.samples: 4

        // The larger bubble with its tail.
        ShapePath {
            strokeWidth: -1
            fillColor: "white"
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: badge.oval(0.14, 0.20, 0.50, 0.42) + badge.triangle(0.22, 0.52, 0.19, 0.66, 0.33, 0.58)
            }
        }
        // Its eyes, and the green rim that sets the smaller bubble off from it.
        ShapePath {
            strokeWidth: -1
            fillColor: badge.wechatGreen
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: badge.dot(0.31, 0.37, 0.035) + badge.dot(0.47, 0.37, 0.035)
                      + badge.oval(0.42 - 0.035, 0.42 - 0.035, 0.44 + 0.07, 0.36 + 0.07)
            }
        }
        ShapePath {
            strokeWidth: -1
            fillColor: "white"
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: badge.oval(0.42, 0.42, 0.44, 0.36) + badge.triangle(0.76, 0.72, 0.80, 0.84, 0.68, 0.76)
            }
        }
        ShapePath {
            strokeWidth: -1
            fillColor: badge.wechatGreen
            PathSvg {
                path: badge.dot(0.57, 0.57, 0.03) + badge.dot(0.71, 0.57, 0.03)
            }
        }
    }

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: badge.brand === PayBrand.Alipay
        text: "支"
        color: "white"
        font.pixelSize: 0.6 * badge.size
        font.weight: 900
        lineHeight: 1
        Accessible.ignored: true
    }

    AppIcon {
        anchors.centerIn: parent
        visible: badge.brand === PayBrand.Card || badge.brand === PayBrand.Other
        name: badge.brand === PayBrand.Card ? "wallet" : "creditCard"
        size: 0.56 * badge.size
        color: badge.brand === PayBrand.Card ? badge.theme.primary : badge.theme.onSurfaceVariant
    }
}
