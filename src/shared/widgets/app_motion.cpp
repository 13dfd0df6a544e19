/*
 * Keeps the reduce-motion flag, seeded from the platform at construction, and evaluates curves by
 * name.
 */
#include "app_motion.h"

#include "core/platform/reduced_motion.h"

namespace qihe::widgets {

AppMotion::AppMotion(QObject *parent)
    : QObject(parent)
    , m_reduced(platform::reducedMotionRequested())
{ }

void AppMotion::setReduced(bool reduced)
{
    if (reduced == m_reduced)
        return;
    m_reduced = reduced;
    Q_EMIT reducedChanged();
}

double AppMotion::ease(const QString &curve, double t)
{
    // Qualified, because the member's own name hides the free function inside this class.
    return widgets::ease(curveFromName(curve), t);
}

double AppMotion::easeFlipped(const QString &curve, double t)
{
    return widgets::easeFlipped(curveFromName(curve), t);
}

} // namespace qihe::widgets
