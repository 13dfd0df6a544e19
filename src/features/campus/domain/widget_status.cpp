/*
 * Turns a widget status into text in two spellings, one for the timeline document and one for the
 * program's own text form. The two tables differ only for a running class: "in_class" against
 * "inClass".
 */
#include "features/campus/domain/widget_status.h"

namespace qihe::campus {

QLatin1String wireNameOf(WidgetStatus status)
{
    switch (status) {
    case WidgetStatus::idle:
        return QLatin1String("idle");
    case WidgetStatus::inClass:
        return QLatin1String("in_class");
    case WidgetStatus::upcoming:
        return QLatin1String("upcoming");
    case WidgetStatus::free:
        return QLatin1String("free");
    case WidgetStatus::done:
        return QLatin1String("done");
    }
    // A value outside the enumerators, such as a cast integer, still yields a word the document
    // knows; nameOf() answers "?" for it.
    return QLatin1String("idle");
}

QLatin1String nameOf(WidgetStatus status)
{
    switch (status) {
    case WidgetStatus::idle:
        return QLatin1String("idle");
    case WidgetStatus::inClass:
        return QLatin1String("inClass");
    case WidgetStatus::upcoming:
        return QLatin1String("upcoming");
    case WidgetStatus::free:
        return QLatin1String("free");
    case WidgetStatus::done:
        return QLatin1String("done");
    }
    return QLatin1String("?");
}

QString textOf(WidgetStatus status)
{
    return QStringLiteral("WidgetStatus.") + nameOf(status);
}

} // namespace qihe::campus
