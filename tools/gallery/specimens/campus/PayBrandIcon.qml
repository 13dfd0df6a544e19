pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Campus
import Qihe.Gallery

// The four pay-method badges at the confirm step's 22 and the method rows' 34, and large to check
// the WeChat glyph's shapes.
Column {
    spacing: 20

    Repeater {
        model: [22, 34, 96]

        StateBox {
            id: sizeBox
            required property int modelData
            title: "size " + modelData + ": WeChat Pay, Alipay, card balance, other"
            Row {
                spacing: 16
                Repeater {
                    model: [PayBrand.Wechat, PayBrand.Alipay, PayBrand.Card, PayBrand.Other]
                    PayBrandIcon {
                        required property int modelData
                        brand: modelData
                        size: sizeBox.modelData
                    }
                }
            }
        }
    }
}
