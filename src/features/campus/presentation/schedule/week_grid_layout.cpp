/*
 * Turns one week of a term model into finished grid geometry: column widths, tile rectangles,
 * today's column and the present-time line. The steps of compute() feed each other: blocks are
 * split by day and put in lanes, the lane counts set the column widths, the widths set the left
 * edges, and edges and lanes together give the tiles. Tiles name blocks by index and blocks refer
 * to objects inside the model, so a layout must not outlive its model. assignLanes() and
 * nowOffsetAt() offer the lane and time-line rules on plain values.
 */
#include "week_grid_layout.h"

#include "features/campus/presentation/parts/campus_format.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>

namespace qihe::campus {

namespace {

// Sizes at text scale 1. compute() scales the row height, the day widths and the text sizes;
// margin, gaps and padding stay fixed.
constexpr double kRowHeight = 50;
constexpr double kFiveDayWidth = 52;
constexpr double kSevenDayWidth = 44;
constexpr double kMinMargin = 12;
constexpr double kTileGap = 2;
constexpr double kTilePadY = 5;
constexpr double kTitleSize = 11.5;
constexpr double kTitleLineHeight = 1.3;
constexpr double kPlaceSize = 10.5;
constexpr double kPlaceLineHeight = 1.25;
constexpr double kPlaceGap = 5;

// The lanes of one day's blocks (see assignLanes), written to `lanes` in the same order.
void placeInLanes(std::span<const RowSpan> dayBlocks, std::span<GridLane> lanes)
{
    // Sorting moves indexes, not spans, so each result can be written back at its block's own
    // position through order[k].
    QVarLengthArray<int, 32> order(qsizetype(dayBlocks.size()));
    std::iota(order.begin(), order.end(), 0);
    const auto before = [&](int a, int b) {
        const RowSpan &x = dayBlocks[a];
        const RowSpan &y = dayBlocks[b];
        // Strict on purpose: equal spans compare false both ways, so they keep their input order
        // in either sort below.
        return x.start != y.start ? x.start < y.start : x.end < y.end;
    };
    // A day holds a handful of classes: an insertion sort (stable too) spares the merge buffer.
    if (order.size() <= 16) {
        for (qsizetype i = 1; i < order.size(); ++i) {
            const int moving = order[i];
            qsizetype j = i;
            for (; j > 0 && before(moving, order[j - 1]); --j)
                order[j] = order[j - 1];
            order[j] = moving;
        }
    } else {
        std::stable_sort(order.begin(), order.end(), before);
    }
    QVarLengthArray<int, 8> laneEnds;
    qsizetype next = 0;
    // Each pass takes one cluster: order[next..end], blocks linked by overlapping rows. Rows 0-1,
    // 1-2 and 2-3 form one cluster although the first and third do not meet.
    while (next < order.size()) {
        qsizetype end = next;
        // The furthest row covered so far, not the last block's end: after 0-5 and 1-2, a block
        // starting at row 4 still belongs to the cluster.
        int reach = dayBlocks[order[next]].end;
        while (end + 1 < order.size() && dayBlocks[order[end + 1]].start <= reach) {
            ++end;
            reach = std::max(reach, dayBlocks[order[end]].end);
        }
        laneEnds.clear();
        for (qsizetype k = next; k <= end; ++k) {
            const RowSpan &block = dayBlocks[order[k]];
            qsizetype lane = 0;
            // Rows are inclusive, so a lane ending on the block's first row is still taken. With
            // 0-1, 1-2 and 2-3 the lanes are 0, 1 and 0 again, since lane 0 ended on row 1.
            while (lane < laneEnds.size() && laneEnds[lane] >= block.start)
                ++lane;
            if (lane == laneEnds.size())
                laneEnds.append(block.end);
            else
                laneEnds[lane] = block.end;
            lanes[order[k]].lane = int(lane);
        }
        // The count is known only once the whole cluster is placed. Every member gets the same
        // one, so their tiles share one width.
        for (qsizetype k = next; k <= end; ++k)
            lanes[order[k]].count = int(laneEnds.size());
        next = end + 1;
    }
}

} // namespace

QList<GridLane> assignLanes(const QList<RowSpan> &dayBlocks)
{
    QList<GridLane> lanes(dayBlocks.size());
    placeInLanes(std::span<const RowSpan>(dayBlocks.constData(), size_t(dayBlocks.size())),
        std::span<GridLane>(lanes.data(), size_t(lanes.size())));
    return lanes;
}

std::optional<double> nowOffsetAt(const QList<TermRow> &rows, double rowHeight, int minute)
{
    // The first and last rows stand for the whole day's range, so both need times before the
    // bounds can be read.
    if (rows.isEmpty() || !rows.first().hasTimes() || !rows.last().hasTimes())
        return std::nullopt;
    if (minute < *rows.first().startMinute || minute > *rows.last().endMinute)
        return std::nullopt;
    // Rows are expected in time order: the first one that starts after the minute or contains it
    // decides.
    for (int i = 0; i < rows.size(); ++i) {
        const TermRow &row = rows[i];
        if (!row.hasTimes())
            continue;
        const double top = i * rowHeight;
        // The minute lies in the break before this row, as earlier rows have all ended, so the
        // line waits at the row's top edge.
        if (minute < *row.startMinute)
            return top;
        if (minute <= *row.endMinute) {
            // With a row of 480 to 570 and minute 525 the share is 45 / 90 = 0.5; in row 0 at
            // height 50 the offset is 25.
            const double share = double(minute - *row.startMinute) / double(*row.endMinute - *row.startMinute);
            return top + share * rowHeight;
        }
    }
    return std::nullopt;
}

QString hourMinute(int minutes)
{
    // Minute 605 splits into 10 and 5.
    return format::two(minutes / 60) + QLatin1Char(':') + format::two(minutes % 60);
}

WeekGridLayout WeekGridLayout::compute(const TermModel &model, int week, double width, double textScale)
{
    WeekGridLayout grid;
    grid.rows = model.rows();
    // Shared with the model, never detached: read through a const view only.
    grid.blocks = model.blocks(week);
    const QList<TermBlock> &blocks = model.blocks(week);
    grid.unresolved = model.unresolved(week);
    // Weekend columns appear only when a block falls on day 6 or 7. One Saturday class brings in
    // both days and the narrower base width.
    const bool weekend
        = std::any_of(blocks.cbegin(), blocks.cend(), [](const TermBlock &b) { return b.weekday >= 6; });
    grid.days = weekend ? 7 : 5;
    // Rows grow with larger text but never drop below 50, while the day width below follows the
    // scale both ways.
    grid.rowHeight = std::max(kRowHeight, kRowHeight * textScale);
    grid.minDayWidth = (weekend ? kSevenDayWidth : kFiveDayWidth) * textScale;

    // Lanes per day.
    QVarLengthArray<GridLane, 64> lanes(blocks.size());
    std::array<int, 7> dayLanes;
    // A day without blocks still needs one column width.
    dayLanes.fill(1);
    QVarLengthArray<RowSpan, 32> ofDay;
    // Runs parallel to ofDay and maps a day's k-th span back to its place among the week's blocks.
    QVarLengthArray<int, 32> indexes;
    QVarLengthArray<GridLane, 32> placed;
    for (int d = 1; d <= grid.days; ++d) {
        ofDay.clear();
        indexes.clear();
        for (int k = 0; k < blocks.size(); ++k) {
            const TermBlock &block = blocks[k];
            if (block.weekday == d) {
                ofDay.append(RowSpan {block.startRow, block.endRow});
                indexes.append(k);
            }
        }
        placed.resize(ofDay.size());
        placeInLanes(std::span<const RowSpan>(ofDay.data(), size_t(ofDay.size())),
            std::span<GridLane>(placed.data(), size_t(placed.size())));
        for (qsizetype k = 0; k < placed.size(); ++k) {
            lanes[indexes[k]] = placed[k];
            dayLanes[d - 1] = std::max(dayLanes[d - 1], placed[k].count);
        }
    }

    // Widths.
    grid.margin = std::max(kMinMargin, (width - kMaxContentWidth) / 2);
    grid.innerWidth = width - 2 * grid.margin;
    double sum = 0;
    grid.dayWidths.reserve(grid.days);
    grid.lefts.reserve(grid.days);
    for (int d = 0; d < grid.days; ++d) {
        // A day is widened by its largest cluster, so each lane keeps at least the minimum day
        // width.
        grid.dayWidths.append(grid.minDayWidth * dayLanes[d]);
        sum += grid.dayWidths.last();
    }
    // Spare room is split evenly and never negative. At width 400, scale 1 and five single-lane
    // days, 376 - (260 + 32) leaves 84, so each day gains 16.8 and becomes 68.8 wide.
    const double extra = std::max(0.0, grid.innerWidth - (sum + kTimeColumnWidth)) / grid.days;
    double left = kTimeColumnWidth;
    for (double &dayWidth : grid.dayWidths) {
        dayWidth += extra;
        grid.lefts.append(left);
        left += dayWidth;
    }
    grid.totalWidth = left;
    grid.totalHeight = kHeaderHeight + grid.rows.size() * grid.rowHeight;
    // The half point of tolerance keeps rounding in the summed widths from showing the hint on a
    // grid that fits.
    grid.showsHint = grid.totalWidth > grid.innerWidth + 0.5;

    // Today's column and the present time.
    if (model.hasCalendar()) {
        for (int d = 1; d <= grid.days; ++d) {
            if (model.isToday(week, d))
                grid.todayColumn = d;
        }
        // Needs the column found above: on a Saturday with five columns there is neither a tint
        // nor a line.
        if (grid.todayColumn && model.currentWeek() == week)
            grid.nowOffset = nowOffsetAt(grid.rows, grid.rowHeight, TermModel::minuteOf(model.now()));
    }

    // Tiles.
    const double placeHeight = kPlaceSize * textScale * kPlaceLineHeight;
    const double titleLine = kTitleSize * textScale * kTitleLineHeight;
    grid.titleLineHeight = titleLine;
    grid.placeLineHeight = placeHeight;
    grid.tiles.reserve(blocks.size());
    for (int k = 0; k < blocks.size(); ++k) {
        const TermBlock &block = blocks[k];
        if (block.weekday > grid.days)
            continue;
        const double w = grid.dayWidths[block.weekday - 1];
        // Divides by the block's own cluster count, not the day's maximum, so a class without
        // overlaps fills the column even on a day that has two lanes elsewhere.
        const double laneWidth = w / lanes[k].count;
        GridTile tile;
        tile.block = k;
        tile.lane = lanes[k];
        tile.rect = QRectF(grid.lefts[block.weekday - 1] + lanes[k].lane * laneWidth + kTileGap,
            kHeaderHeight + grid.rowTop(block.startRow) + kTileGap, laneWidth - 2 * kTileGap,
            grid.rowTop(block.endRow) - grid.rowTop(block.startRow) + grid.rowHeight - 2 * kTileGap);
        tile.inProgress = block.occurrence && block.occurrence->isOngoing(model.now());
        tile.place = format::compactLocation(block.course.location());
        const double innerHeight = tile.rect.height() - 2 * kTilePadY;
        const double used = tile.place.isEmpty() ? 0 : placeHeight + kPlaceGap;
        // The title gets what the room line leaves, at least one line. A two-row tile at scale 1
        // is 96 high, 86 inside the padding; less 18.125 for the room, 67.875 / 14.95 gives 4
        // lines.
        tile.titleLines = std::max(1, int(std::floor((innerHeight - used) / titleLine)));
        grid.tiles.append(std::move(tile));
    }
    return grid;
}

QString WeekGridLayout::unresolvedNote() const
{
    if (unresolved <= 0)
        return {};
    return QStringLiteral("另有 %1 门课程时间无法确定，可在「当日」中查看。").arg(unresolved);
}

} // namespace qihe::campus
