pragma ComponentBehavior: Bound
import Qihe.Widgets
import Qihe.Ops

// A kit icon by the name a page wants, drawn as `fallback` until the kit has that icon.
//
//   OpsIcon { wanted: "pin"; fallback: "info"; size: 14; color: ThemeScope.theme.primary }
AppIcon {
    property string wanted
    property string fallback

    name: OpsLook.icon(wanted, fallback)
}
