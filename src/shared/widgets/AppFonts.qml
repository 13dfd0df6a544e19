pragma Singleton
import QtQuick

// Font families of the kit. Figures that count or are typed (balances, amounts, keypad digits)
// use a family whose digits all have the same width, so a changing number does not jitter;
// Chinese text falls back to the system's CJK font.
QtObject {
    readonly property string tabular: "DejaVu Sans"
}
