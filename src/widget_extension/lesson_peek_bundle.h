#pragma once

#include "widget_framework/widget_framework.h"

#include <QObject>

namespace qihe::lessonpeek {

/// The widget extension's entry point, loaded by the widget host: the home-screen widget
/// "LessonPeek" (medium only, fed by ClassTimelineProvider, drawn by LessonPeekView) and, from
/// system 16.2 on, the class live activity. Keeps nothing between requests; the App Group
/// preferences are found in their usual folder on every request.
class LessonPeekBundle final : public QObject, public widgetkit::WidgetBundle
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QiheWidgetBundle_iid)
    Q_INTERFACES(qihe::widgetkit::WidgetBundle)
    Q_DISABLE_COPY_MOVE(LessonPeekBundle)

public:
    static constexpr char16_t kWidgetKind[] = u"LessonPeek";
    static constexpr char16_t kLiveActivityKind[] = u"CourseLiveActivity";

    LessonPeekBundle() = default;

    QList<widgetkit::WidgetConfiguration> widgets(widgetkit::SystemVersion system) const override;
    widgetkit::TimelineEntry placeholder(
        const QString &kind, const widgetkit::TimelineContext &context, widgetkit::Instant now) const override;
    void getSnapshot(const QString &kind, const widgetkit::TimelineContext &context, widgetkit::Instant now,
        const std::function<void(widgetkit::TimelineEntry)> &completion) const override;
    void getTimeline(const QString &kind, const widgetkit::TimelineContext &context, widgetkit::Instant now,
        const std::function<void(widgetkit::Timeline)> &completion) const override;
    nlohmann::ordered_json describe(const QString &kind, const widgetkit::TimelineEntry &entry) const override;
    QQuickItem *createView(const QString &kind, const widgetkit::TimelineEntry &entry,
        const widgetkit::ViewEnvironment &environment, QQmlEngine &engine) const override;
    /// Draws only: the activity is decoded from what the system hands over (nothing for a value
    /// that does not decode), and the countdown of a view left on screen ticks once a second.
    QQuickItem *createActivityView(const QString &kind, const widgetkit::ActivityViewContext &context,
        widgetkit::ActivityPresentation presentation, const widgetkit::ViewEnvironment &environment,
        QQmlEngine &engine) const override;
};

} // namespace qihe::lessonpeek
