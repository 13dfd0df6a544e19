#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qihe::campus {

/// The rules and texts of the shared campus page parts that QML draws: the frame of pushed
/// campus pages (its frosting top bar, side padding and the near-end load), the accent card's
/// gradient, the rows of the detail sheet and the placeholder page of unbuilt features.
class CampusPageRules final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(CampusPageRules)
    Q_PROPERTY(double barHeight READ barHeight CONSTANT)
    Q_PROPERTY(double contentMaxWidth READ contentMaxWidth CONSTANT)
    /// Tooltips and spoken names of the back and close buttons, and the inline retry.
    Q_PROPERTY(QString backLabel READ backLabel CONSTANT)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)
    Q_PROPERTY(QString retryLabel READ retryLabel CONSTANT)
    Q_PROPERTY(QString comingSoonTitle READ comingSoonTitle CONSTANT)

public:
    static constexpr double kBarHeight = 56;
    static constexpr double kContentMaxWidth = 600;
    /// Points of scrolling over which the top bar goes from clear to fully frosted.
    static constexpr double kGlassDistance = 28;
    /// Smaller changes of the glass progress are skipped (the bar is not redrawn for them).
    static constexpr double kGlassStep = 0.02;
    /// A page with a near-end action asks for more when less than this is left to scroll.
    static constexpr double kNearEndDistance = 480;

    explicit CampusPageRules(QObject *parent = nullptr);

    static double barHeight() { return kBarHeight; }
    static double contentMaxWidth() { return kContentMaxWidth; }
    static QString backLabel() { return QStringLiteral("返回"); }
    static QString closeLabel() { return QStringLiteral("关闭"); }
    static QString retryLabel() { return QStringLiteral("重试"); }
    static QString comingSoonTitle() { return QStringLiteral("页面开发中"); }
    /// The placeholder page's message for the feature `name`.
    Q_INVOKABLE static QString comingSoonMessage(const QString &name);

    /// The top bar's glass progress after a scroll to `pixels`, given the `stored` one:
    /// clamp(pixels / 28, 0, 1), taken only when it moved by more than 0.02 or reached exactly
    /// 0 or 1, so that small steps are skipped but the bar always settles fully clear or fully
    /// frosted.
    Q_INVOKABLE static double glassProgress(double stored, double pixels);
    /// Left and right padding of a page's content: 16 on screens narrower than 360, else 24, or
    /// more so that the content is at most 600 wide and centred.
    Q_INVOKABLE static double sidePadding(double screenWidth);
    /// Whether a scroll at `pixels` of `maxExtent` is near enough to the end to load more.
    Q_INVOKABLE static bool nearEnd(double maxExtent, double pixels);
    /// The accent card's gradient starts at the primary colour mixed 14 % towards white.
    Q_INVOKABLE static QColor accentStart(const QColor &primary);
    /// The rows of a detail sheet ({"label", "value"} maps) whose value is not blank, in order.
    Q_INVOKABLE static QVariantList detailRows(const QVariantList &rows);
    /// `value` with a word joiner after every en dash between two figures [0-9], so that a time
    /// range ("08:00–09:40") stays on one line.
    Q_INVOKABLE static QString unbrokenRanges(const QString &value);
};

} // namespace qihe::campus
