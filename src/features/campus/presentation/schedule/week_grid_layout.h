#pragma once

#include "features/campus/presentation/schedule/term_model.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace qihe::campus {

/// The lane of a block among the classes that overlap it on its day, and how many lanes that
/// cluster of classes needs.
struct GridLane
{
    int lane = 0;
    int count = 1;
    friend bool operator==(const GridLane &, const GridLane &) = default;
};

/// One class tile of the week grid, in the grid's own coordinates (the header row included).
struct GridTile
{
    /// Index into WeekGridLayout::blocks.
    int block = 0;
    GridLane lane;
    QRectF rect;
    /// The class runs at the model's now.
    bool inProgress = false;
    /// How many lines the title may take beside the room line.
    int titleLines = 1;
    /// The room, shortened for the tile; empty without one.
    QString place;
};

/// The geometry of one week of the timetable grid on a given width: its 5 or 7 day columns
/// widened to fill the width (or scrolling sideways when they cannot fit), the section rows,
/// the tiles set side by side where classes overlap, today's column and the present-time line.
struct WeekGridLayout
{
    static constexpr double kHeaderHeight = 46;
    static constexpr double kTimeColumnWidth = 32;
    static constexpr double kMaxContentWidth = 720;

    int days = 5;
    double rowHeight = 50;
    double minDayWidth = 52;
    /// Side margin and the width between the margins.
    double margin = 12;
    double innerWidth = 0;
    QList<double> dayWidths;
    /// Left edge of each day column.
    QList<double> lefts;
    double totalWidth = 0;
    double totalHeight = 0;
    QList<TermRow> rows;
    /// The model's blocks of the week, shared with it (valid while the model lives).
    QList<TermBlock> blocks;
    QList<GridTile> tiles;
    /// The heights of a tile's title lines and of its room line: the tiles draw their text at
    /// exactly these, so the lines counted for a tile fit inside it.
    double titleLineHeight = 0;
    double placeLineHeight = 0;
    /// The column (1-based weekday) to tint as today, with a calendar only.
    std::optional<int> todayColumn;
    /// Where the present-time line sits below the header, when it is shown.
    std::optional<double> nowOffset;
    /// "左右滑动查看完整课表" is shown: the grid is wider than the space between the margins.
    bool showsHint = false;
    int unresolved = 0;

    /// Lays out `week` of `model` on `width` points, text scaled by `textScale` (1 unless the
    /// system asks for larger text).
    static WeekGridLayout compute(const TermModel &model, int week, double width, double textScale = 1);

    /// The "另有 N 门…" note under the grid; empty without unresolved classes.
    QString unresolvedNote() const;
    /// Top of row `i` below the header.
    double rowTop(int i) const { return i * rowHeight; }
};

/// The rows a block covers on its day: first and last, inclusive.
struct RowSpan
{
    int start = 0;
    int end = 0;
};

/// Lanes of the blocks of one day, given by their rows in the order of the week's blocks:
/// blocks are clustered while their rows overlap, and each takes the first lane whose last block
/// ended on an earlier row.
QList<GridLane> assignLanes(const QList<RowSpan> &day);

/// The present time's offset below the grid's header at `minute` of the day: inside a row by the
/// share of it that has passed, at the top of the next row during a break, none before the first
/// row or after the last, or when the rows carry no times.
std::optional<double> nowOffsetAt(const QList<TermRow> &rows, double rowHeight, int minute);

/// "HH:mm" of a minute of the day.
QString hourMinute(int minutes);

} // namespace qihe::campus
