import QtQuick
import Qihe.Widgets

// The kit's text field with a password-reset icon before the text.
//
//   ResetTextField {
//       objectName: "reset.name"
//       label: "姓名"; icon: "badge"          // an AppIcon name
//       text: form.name                       // every edit comes back by `edited`
//       error: form.errors.name
//       onEdited: text => form.name = text
//   }
AppTextField {
    id: field

    property string icon

    leading: icon === "" ? null : iconComponent

    // Not a bound component: the kit's field loads it, outside this file's context.
    Component {
        id: iconComponent
        AppIcon {
            name: field.icon // qmllint disable unqualified
            size: 24
            color: field.iconColor // qmllint disable unqualified
        }
    }
}
