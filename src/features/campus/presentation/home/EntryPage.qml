pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The page a quick entry grows into, as its feature switch stood at the tap: the feature's page
// while it is on (the grades, exams and card pages over the shell's controllers; the placeholder
// of a page still being built for the others), else a page titled like the feature
// that shows the switch's notice in place of the screen. The gate is read once: a switch that
// changes while the page is open does not change it.
//
//   ExpandOnTap { page: Component { EntryPage { shell: homeShellModel } }
//                 pageProperties: { gate: model.gate("campus.grades") } }
Item {
    id: page

    /// {enabled, feature, title, page, notice: {visible, title, message, tone}} (HomeTabModel.gate).
    required property var gate
    /// The shell whose controllers the feature's page is given (null: the placeholder).
    property HomeShellModel shell: null

    objectName: "entryPage"

    // Built once (Qt 6.4's Loader refuses this file's components). The gate names the page;
    // without a shell to give them controllers, the feature pages show the placeholder.
    Component.onCompleted: {
        const built = { grades: gradesPage, exams: examsPage, card: cardPage };
        const key = page.gate.page || "placeholder";
        const component = key === "notice" ? noticePage : page.shell ? built[key] || featurePage : featurePage;
        const content = component.createObject(page);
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
        id: gradesPage
        GradesPage {
            auth: page.shell.auth
            campus: page.shell.campus
        }
    }

    Component {
        id: examsPage
        ExamsPage {
            auth: page.shell.auth
            campus: page.shell.campus
        }
    }

    Component {
        id: cardPage
        CardPage {
            auth: page.shell.auth
            campus: page.shell.campus
            ops: page.shell.ops
            lifecycle: page.shell.lifecycle
            cashierPage: page.shell.cashierPage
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
