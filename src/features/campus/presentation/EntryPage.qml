pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The page a quick entry grows into, as its feature switch stood at the tap: the feature's page
// while it is on (the card page for "campus.card" over the shell's controllers; for now the
// placeholder of a page still being built for the others), else a page titled like the feature
// that shows the switch's notice in place of the screen. The gate is read once: a switch that
// changes while the page is open does not change it.
//
//   ExpandOnTap { page: Component { EntryPage { shell: homeShellModel } }
//                 pageProperties: { gate: model.gate("campus.grades") } }
Item {
    id: page

    /// {enabled, title, notice: {visible, title, message, tone}} (HomeTabModel.gate).
    required property var gate
    /// The shell whose controllers the feature's page is given (null: the placeholder).
    property HomeShellModel shell: null

    objectName: "entryPage"

    // Built once (Qt 6.4's Loader refuses this file's components).
    Component.onCompleted: {
        const content = (!page.gate.enabled ? noticePage
                         : page.gate.feature === "campus.card" && page.shell ? cardPage : featurePage).createObject(page);
        if (content)
            content.anchors.fill = page;
    }

    Component {
        id: featurePage
        ComingSoonPage {
            name: page.gate.title
        }
    }

    Component {
        id: cardPage
        CardPage {
            auth: page.shell.auth
            campus: page.shell.campus
            ops: page.shell.ops
            lifecycle: page.shell.lifecycle
        }
    }

    Component {
        id: noticePage
        Item {
            objectName: "featureNotice"

            Rectangle {
                anchors.fill: parent
                color: ThemeScope.theme.surface
            }
            SoftBackdrop {
                anchors.fill: parent
            }
            CampusTopBar {
                id: bar
                objectKey: "featureNotice"
                width: parent.width
                height: CampusPageRules.barHeight
                title: page.gate.title
            }
            ModuleNoticeBanner {
                objectName: "featureNotice.banner"
                x: 24
                y: bar.height + 24
                width: parent.width - 48
                notice: page.gate.notice
                topInset: 0
                bottomInset: 0
            }
        }
    }
}
