#include "app_motion.h"

#include "core/platform/reduced_motion.h"

namespace qihe::widgets {

namespace {

Curve curveNamed(const QString &name)
{
    static const std::pair<const char *, Curve> kNames[] = {
        {"easeIn", Curve::easeIn},
        {"easeOut", Curve::easeOut},
        {"easeInCubic", Curve::easeInCubic},
        {"easeOutCubic", Curve::easeOutCubic},
        {"easeOutQuart", Curve::easeOutQuart},
        {"easeOutQuint", Curve::easeOutQuint},
        {"easeOutBack", Curve::easeOutBack},
        {"emphasized", Curve::emphasized},
    };
    for (const auto &[text, curve] : kNames) {
        if (name == QLatin1String(text))
            return curve;
    }
    return Curve::linear;
}

} // namespace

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
    return widgets::ease(curveNamed(curve), t);
}

double AppMotion::easeFlipped(const QString &curve, double t)
{
    return widgets::easeFlipped(curveNamed(curve), t);
}

} // namespace qihe::widgets
