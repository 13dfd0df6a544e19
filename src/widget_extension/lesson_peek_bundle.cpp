/*
 * Answers the widget host's requests for two kinds, the static widget and the live activity.
 * Timeline requests go to a ClassTimelineProvider, whose entries entryOf packs into the
 * framework's own type; when such an entry comes back for describe or createView, snapshotOf
 * unpacks it. A kind that a method does not serve gets an empty answer, not an error. The two view
 * methods work alike: they confine the engine, build a C++ object with everything to draw, pass it
 * to a QML component as an initial property and make it a child of the resulting view.
 */
#include "lesson_peek_bundle.h"

#include "app_group_preferences.h"
#include "class_timeline_provider.h"
#include "core/platform/local_only_network.h"
#include "course_activity_display.h"
#include "lesson_peek_content.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace qihe::lessonpeek {

namespace {

bool isWidget(const QString &kind)
{
    return kind == QString::fromUtf16(LessonPeekBundle::kWidgetKind);
}

ClassTimelineProvider provider()
{
    return ClassTimelineProvider(app_group::AppGroupPreferences::defaultFolder());
}

// A missing snapshot becomes an invalid QVariant, not a default WidgetSnapshot, so snapshotOf can
// later tell "no data" from an idle state.
widgetkit::TimelineEntry entryOf(const ClassEntry &entry)
{
    return {entry.date, entry.snapshot ? QVariant::fromValue(*entry.snapshot) : QVariant()};
}

// These strings are what the QML view receives as its "presentation", so a renamed one has to
// change there too. A value outside the enum gives a null string.
QString presentationName(widgetkit::ActivityPresentation presentation)
{
    switch (presentation) {
    case widgetkit::ActivityPresentation::lockScreen:
        return QStringLiteral("lockScreen");
    case widgetkit::ActivityPresentation::expanded:
        return QStringLiteral("expanded");
    case widgetkit::ActivityPresentation::compactLeading:
        return QStringLiteral("compactLeading");
    case widgetkit::ActivityPresentation::compactTrailing:
        return QStringLiteral("compactTrailing");
    case widgetkit::ActivityPresentation::minimal:
        return QStringLiteral("minimal");
    }
    return {};
}

// Rounds down on both sides of the epoch: 1.9 ms gives 1 and -1.9 ms gives -2, where a plain
// duration_cast would give -1.
qint64 millisecondsOf(widgetkit::Instant instant)
{
    return std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count();
}

std::optional<WidgetSnapshot> snapshotOf(const widgetkit::TimelineEntry &entry)
{
    // Without this check, value() would turn an empty or foreign QVariant into a default snapshot,
    // which looks like a genuine idle one.
    if (!entry.content.canConvert<WidgetSnapshot>())
        return std::nullopt;
    return entry.content.value<WidgetSnapshot>();
}

} // namespace

// System 16.1 gets one configuration; 16.2 gets two, the widget first.
QList<widgetkit::WidgetConfiguration> LessonPeekBundle::widgets(widgetkit::SystemVersion system) const
{
    QList<widgetkit::WidgetConfiguration> widgets {{widgetkit::ConfigurationType::staticWidget,
        QString::fromUtf16(kWidgetKind), QStringLiteral("栖禾课表"), QStringLiteral("显示正在上的课和下一节课。"),
        {widgetkit::WidgetFamily::systemMedium}}};
    // Live activities exist from 16.2 on; earlier systems get the widget alone.
    if (system >= widgetkit::SystemVersion {16, 2})
        widgets.append({widgetkit::ConfigurationType::liveActivity, QString::fromUtf16(kLiveActivityKind), {}, {}, {}});
    return widgets;
}

widgetkit::TimelineEntry LessonPeekBundle::placeholder(
    const QString &kind, const widgetkit::TimelineContext &, widgetkit::Instant now) const
{
    if (!isWidget(kind))
        return {now, {}};
    return entryOf(provider().placeholder(now));
}

void LessonPeekBundle::getSnapshot(const QString &kind, const widgetkit::TimelineContext &, widgetkit::Instant now,
    const std::function<void(widgetkit::TimelineEntry)> &completion) const
{
    if (!isWidget(kind)) {
        // The completion is called for a foreign kind as well, so that the host is not left
        // waiting.
        completion({now, {}});
        return;
    }
    // The callback holds completion by reference, so it has to run before getSnapshot returns. The
    // same goes for getTimeline.
    provider().getSnapshot(now, [&completion](ClassEntry entry) { completion(entryOf(entry)); });
}

void LessonPeekBundle::getTimeline(const QString &kind, const widgetkit::TimelineContext &, widgetkit::Instant now,
    const std::function<void(widgetkit::Timeline)> &completion) const
{
    if (!isWidget(kind)) {
        // No entries and no reload: asking again for a foreign kind would change nothing.
        completion({{}, {widgetkit::ReloadPolicy::Kind::never, {}}});
        return;
    }
    provider().getTimeline(now, [&completion](ClassTimeline timeline) {
        widgetkit::Timeline answer;
        answer.entries.reserve(timeline.entries.size());
        // The provider's order of entries is kept, and its reload time becomes the policy below.
        for (const ClassEntry &entry : timeline.entries)
            answer.entries.append(entryOf(entry));
        answer.policy = widgetkit::ReloadPolicy::reloadAfter(timeline.reloadAfter);
        completion(std::move(answer));
    });
}

nlohmann::ordered_json LessonPeekBundle::describe(const QString &kind, const widgetkit::TimelineEntry &entry) const
{
    const std::optional<WidgetSnapshot> snapshot = isWidget(kind) ? snapshotOf(entry) : std::nullopt;
    // Without a snapshot the answer is JSON null, not an empty object.
    return snapshot ? snapshot->toJson() : nlohmann::ordered_json();
}

QQuickItem *LessonPeekBundle::createView(const QString &kind, const widgetkit::TimelineEntry &entry,
    const widgetkit::ViewEnvironment &environment, QQmlEngine &engine) const
{
    // The live activity is drawn from its activity (createActivityView), never from an entry.
    if (!isWidget(kind))
        return nullptr;
    // Texts come from the App Group file: nothing in them may reach the network.
    local_only::confineToLocalResources(engine);
    // The content has no parent yet, so each early return below has to delete it.
    auto *content = new LessonPeekContent(snapshotOf(entry),
        LessonPeekContent::systemColors(environment.scheme == widgetkit::ColorScheme::dark, environment.system.major));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/lessonpeek/LessonPeekView.qml")));
    // Qt 6.4 crashes when asked to create from a component that failed to load.
    if (!component.isReady()) {
        delete content;
        return nullptr;
    }
    // As an initial property the content is set before the view's bindings are first evaluated, so
    // they never see it as null.
    QObject *object = component.createWithInitialProperties({{QStringLiteral("content"), QVariant::fromValue<QObject *>(content)}});
    auto *view = qobject_cast<QQuickItem *>(object);
    // True both when creation failed and when the root is not a QQuickItem. Deleting a null object
    // does nothing, and the root goes before the content its bindings may read.
    if (!view) {
        delete object;
        delete content;
        return nullptr;
    }
    // From here on the content lives exactly as long as the view. The view goes to the caller, and
    // C++ ownership keeps the QML engine's garbage collector from deleting it.
    content->setParent(view);
    QQmlEngine::setObjectOwnership(view, QQmlEngine::CppOwnership);
    return view;
}

QQuickItem *LessonPeekBundle::createActivityView(const QString &kind, const widgetkit::ActivityViewContext &context,
    widgetkit::ActivityPresentation presentation, const widgetkit::ViewEnvironment &environment,
    QQmlEngine &engine) const
{
    if (kind != QString::fromUtf16(kLiveActivityKind))
        return nullptr;
    // Both parts have to decode; one alone draws nothing.
    const auto attributes = CourseActivityAttributes::fromJson(context.attributes);
    const auto state = CourseActivityAttributes::ContentState::fromJson(context.contentState);
    if (!attributes || !state)
        return nullptr;
    // Comes before the component is made, so that it already holds when the QML is loaded.
    local_only::confineToLocalResources(engine);
    auto *display = new CourseActivityDisplay(*attributes, *state, context.isStale, millisecondsOf(context.now),
        environment.scheme == widgetkit::ColorScheme::dark);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/lessonpeek/CourseLiveActivity.qml")));
    // Qt 6.4 crashes when asked to create from a component that failed to load.
    if (!component.isReady()) {
        delete display;
        return nullptr;
    }
    QObject *object = component.createWithInitialProperties({
        {QStringLiteral("display"), QVariant::fromValue<QObject *>(display)},
        {QStringLiteral("presentation"), presentationName(presentation)},
    });
    auto *view = qobject_cast<QQuickItem *>(object);
    if (!view) {
        delete object;
        delete display;
        return nullptr;
    }
    display->setParent(view);
    // Started only once a view owns the display, so a failed creation never leaves one ticking.
    display->startTicking();
    QQmlEngine::setObjectOwnership(view, QQmlEngine::CppOwnership);
    return view;
}

} // namespace qihe::lessonpeek
