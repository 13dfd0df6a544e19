import QtQuick
import Qihe.Widgets
import Qihe.Auth

// The kit's text field with a sign-in icon before the text. The page keeps the text: it assigns
// `text` on every edit (after clipping it) and writes it to empty a field or to take over an
// account name.
//
//   LoginTextField {
//       id: username
//       objectName: "login.username"
//       label: "学号"; icon: "person"         // an AppIcon name
//       error: model.showFieldErrors ? model.usernameError(text) : ""
//       returnKeyDone: false                  // the keyboard action: next (else done)
//       onEdited: text => username.text = model.clipUsername(text)
//       onAccepted: password.forceInputFocus()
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
