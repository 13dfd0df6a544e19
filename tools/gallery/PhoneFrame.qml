pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.GallerySamples

// A phone's screen for the campus screens' specimens: the app's page background, a phone's
// height, a sample of its own (`samples`: "campus", "timetable" or "card", made when the frame is
// complete), and `screen` made only once `prepare` has served the sample data (so that the
// screen's first load finds it); `shown` then runs with the screen made (to open a sheet, tap a
// pill). Specimens that use it leave out `pragma ComponentBehavior: Bound`: the frame, in another
// file, makes their screen.
Rectangle {
    id: frame

    property string samples
    property QtObject sample: null
    property Component screen
    property var prepare: null
    property var shown: null
    readonly property Item item: loader.item as Item

    width: parent ? parent.width : 0
    height: 844
    clip: true
    color: ThemeScope.theme.surface

    SoftBackdrop {
        anchors.fill: parent
    }
    Loader {
        id: loader

        anchors.fill: parent
        active: false
        sourceComponent: frame.screen
        onLoaded: {
            const shown = frame.shown;
            if (typeof shown === "function")
                shown(loader.item);
        }
    }

    /// The item named `name` in the screen (its objectName), or null.
    function find(name, from) {
        const item = from === undefined ? loader.item : from;
        if (!item)
            return null;
        if (item.objectName === name)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(name, item.children[i]);
            if (found)
                return found;
        }
        return null;
    }

    Component.onCompleted: {
        if (frame.samples !== "")
            frame.sample = Samples[frame.samples](frame);
        const prepare = frame.prepare;
        if (typeof prepare === "function")
            prepare();
        loader.active = true;
    }
}
