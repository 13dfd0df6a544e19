import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.OpsTest
import Qihe.Testing
import "opsdata.js" as Data

// Announcements whose texts look like markup, through the real pages: the center's card, the
// detail sheet and the dialog draw the title, summary and body as written, and the picture an
// image tag names is never fetched (the listener stands for the outside host). The engine here is
// not confined: this is the text items' own rule.
Item {
    id: root
    width: 390
    height: 844

    ThemeSettings {
        id: settings
    }
    ThemeScope.settings: settings

    Component {
        id: homePage
        Rectangle {
            color: "white"
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: homePage
        }
    }

    TextMetrics {
        id: metrics
    }

    TestCase {
        name: "OutsideMarkup"
        when: windowShown

        property AppNavigator nav

        function markup(what) {
            return "<img src=\"" + RequestListener.url(what) + "\"> <b>" + what + "</b>";
        }

        function announcement(placements) {
            return Data.announcement("m", placements, {
                title: markup("title"), summary: markup("summary"), body: markup("body")
            });
        }

        function init() {
            failOnWarning(/.?/);
            OpsScenario.reset();
        }

        // The visible text items under `item` whose text holds `part`.
        function textsHolding(item, part) {
            let found = [];
            if (!item.visible)
                return found;
            if (item.text !== undefined && item.font !== undefined && item.lineCount !== undefined
                && String(item.text).indexOf(part) >= 0)
                found.push(item);
            for (let i = 0; i < item.children.length; ++i)
                found = found.concat(textsHolding(item.children[i], part));
            return found;
        }

        function test_markupIsDrawnAsWritten_data() {
            return [
                { tag: "center card", parts: ["title", "summary"], open: () => {
                    OpsScenario.start({ announcements: [announcement(["center"])] });
                    OpsScenario.serveAnnouncements([announcement(["center"])]);
                    OpsRoutes.pushAnnouncementCenter(nav, OpsScenario.controller());
                    return nav.currentRoute.content;
                } },
                { tag: "detail sheet", parts: ["title", "body"], open: () => {
                    OpsScenario.start({ announcements: [announcement(["center"])] });
                    OpsScenario.serveAnnouncements([announcement(["center"])]);
                    OpsRoutes.pushAnnouncementCenter(nav, OpsScenario.controller());
                    const page = nav.currentRoute.content;
                    let card = null;
                    tryVerify(() => (card = findChild(page, "announcementCenter.card.m:1")) !== null);
                    mouseClick(card);
                    tryVerify(() => nav.currentRoute.content !== page);
                    return nav.currentRoute.content;
                } },
                { tag: "dialog", parts: ["title", "body"], open: () => {
                    OpsRoutes.showAnnouncementDialog(nav, OpsScenario.dialog(announcement(["modal"])));
                    return nav.currentRoute.content;
                } },
            ];
        }

        function test_markupIsDrawnAsWritten(data) {
            nav = createTemporaryObject(navigatorComponent, root);
            const shown = data.open();
            OpsScenario.settle();
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            waitForRendering(root);
            for (const part of data.parts) {
                const written = markup(part);
                let items = [];
                tryVerify(() => (items = textsHolding(shown, written)).length > 0, 5000, part + " is shown");
                for (const item of items) {
                    // Laid out as the characters it holds: the tag's text is there to see (drawn
                    // as markup it would take a tenth of the width). A title's letter spacing
                    // adds a few points over a long line.
                    metrics.font = item.font;
                    metrics.text = item.text;
                    verify(Math.abs(item.implicitWidth - metrics.advanceWidth) < Math.max(2, 0.02 * metrics.advanceWidth),
                           part + ": " + item.implicitWidth + " wide, written " + metrics.advanceWidth);
                }
            }
            // A fetch would have reached the listener by now.
            wait(300);
            compare(RequestListener.requests(), []);
            compare(RequestListener.connections, 0);
        }
    }
}
