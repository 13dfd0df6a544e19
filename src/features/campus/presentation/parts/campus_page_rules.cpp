/*
 * Stateless arithmetic and text rules for the page parts. The caller keeps the glass progress and
 * passes it back in at each scroll.
 */
#include "campus_page_rules.h"

#include "core/text/white_space.h"
#include "shared/theme/color_blend.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace qihe::campus {

CampusPageRules::CampusPageRules(QObject *parent)
    : QObject(parent)
{ }

double CampusPageRules::glassProgress(double stored, double pixels)
{
    const double progress = std::clamp(pixels / kGlassDistance, 0.0, 1.0);
    // From a stored 0.99, a scroll to 28 moves only 0.01, less than the step, yet must still give
    // 1.
    const bool settles = progress != stored && (progress == 0.0 || progress == 1.0);
    return std::abs(progress - stored) > kGlassStep || settles ? progress : stored;
}

double CampusPageRules::sidePadding(double screenWidth)
{
    const double base = screenWidth < 360 ? 16 : 24;
    // A screen 800 wide gets (800 - 600) / 2 = 100 on each side; up to 648 the base is the larger.
    return std::max(base, (screenWidth - kContentMaxWidth) / 2);
}

bool CampusPageRules::nearEnd(double maxExtent, double pixels)
{
    // Scrolling past the end counts as nothing left, so it answers true, as does a page too short
    // to scroll.
    return std::max(maxExtent - pixels, 0.0) < kNearEndDistance;
}

QString CampusPageRules::comingSoonMessage(const QString &name)
{
    return u'「' + name + QStringLiteral("」即将上线，敬请期待。");
}

QColor CampusPageRules::accentStart(const QColor &primary)
{
    return theme::lerpColor(primary, QColor(Qt::white), 0.14);
}

QVariantList CampusPageRules::detailRows(const QVariantList &rows)
{
    QVariantList shown;
    for (const QVariant &row : rows) {
        if (!text::isBlank(row.toMap().value(QStringLiteral("value")).toString()))
            shown.append(row);
    }
    return shown;
}

QString CampusPageRules::unbrokenRanges(const QString &value)
{
    const auto figure = [](QChar c) { return c >= u'0' && c <= u'9'; };
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        out.append(value[i]);
        // The bounds are tested first, so both neighbours exist when they are read.
        if (value[i] == u'\u2013' && i > 0 && i + 1 < value.size() && figure(value[i - 1]) && figure(value[i + 1]))
            out.append(QChar(0x2060));
    }
    return out;
}

} // namespace qihe::campus
