pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Gallery

// PinCells: empty and typing (caret in the next cell), all six filled, the error outline,
// inactive and disabled.
Column {
    id: specimen

    property Item backdrop: null

    spacing: 20

    StateBox {
        title: "active, none entered"
        PinCells { width: parent.width; count: 0; active: true; backdrop: specimen.backdrop }
    }
    StateBox {
        title: "active, three entered"
        PinCells { width: parent.width; count: 3; active: true; backdrop: specimen.backdrop }
    }
    StateBox {
        title: "active, all six: last cell outlined, no caret"
        PinCells { width: parent.width; count: 6; active: true; backdrop: specimen.backdrop }
    }
    StateBox {
        title: "error: every cell in the error colour"
        PinCells { width: parent.width; count: 4; active: true; error: true; backdrop: specimen.backdrop }
    }
    StateBox {
        title: "inactive, two entered"
        PinCells { width: parent.width; count: 2; backdrop: specimen.backdrop }
    }
}
