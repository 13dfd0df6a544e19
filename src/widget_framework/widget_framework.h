#pragma once

// The desktop stand-in for the phone's widget framework. A widget extension is a Qt plug-in
// whose root object implements WidgetBundle; a widget host (the system's, here
// tools/lessonpeek_render) loads it, asks which widgets it offers on a system version, asks a
// widget's provider for a placeholder, a snapshot or a timeline at an instant, and asks for the
// view of an entry. The extension answers synchronously and keeps nothing between requests.

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QVariant>
#include <QtPlugin>

#include <chrono>
#include <compare>
#include <functional>
#include <optional>

class QQmlEngine;
class QQuickItem;

namespace qihe::widgetkit {

/// Instants of the framework, to the microsecond.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

/// The system version the host runs, as in 16.2.
struct SystemVersion
{
    int major = 0;
    int minor = 0;

    auto operator<=>(const SystemVersion &) const = default;
};

enum class WidgetFamily { systemSmall, systemMedium, systemLarge, systemExtraLarge };

/// What a configuration of the bundle is: a home-screen widget with a timeline provider, or a
/// live activity drawn from the host app's activity attributes.
enum class ConfigurationType { staticWidget, liveActivity };

/// One widget the bundle offers.
struct WidgetConfiguration
{
    ConfigurationType type = ConfigurationType::staticWidget;
    QString kind;
    QString displayName;
    QString description;
    QList<WidgetFamily> supportedFamilies;
};

/// What the host tells a provider about the request.
struct TimelineContext
{
    WidgetFamily family = WidgetFamily::systemMedium;
    bool isPreview = false;
};

/// One entry: shown from `date` on. `content` belongs to the extension; the host only hands it
/// back for a view or a description.
struct TimelineEntry
{
    Instant date;
    QVariant content;
};

/// When the host asks for the next timeline.
struct ReloadPolicy
{
    enum class Kind { atEnd, after, never };
    Kind kind = Kind::atEnd;
    Instant after {}; // for Kind::after

    static ReloadPolicy reloadAfter(Instant instant) { return {Kind::after, instant}; }
};

struct Timeline
{
    QList<TimelineEntry> entries;
    ReloadPolicy policy;
};

enum class ColorScheme { light, dark };

/// What a view is drawn for: the appearance and the system (backgrounds differ by version).
struct ViewEnvironment
{
    ColorScheme scheme = ColorScheme::light;
    SystemVersion system {17, 0};
};

/// Where the system shows a live activity: the lock-screen card, and the Dynamic Island expanded,
/// as its two compact sides around the camera, or minimal (when another activity shares it).
enum class ActivityPresentation { lockScreen, expanded, compactLeading, compactTrailing, minimal };

/// What the system hands a live activity's view: the attributes and the content state as the
/// host app coded them (the extension decodes them with the declaration both sides compile),
/// whether the activity is stale, and the instant of the render.
struct ActivityViewContext
{
    nlohmann::ordered_json attributes;
    nlohmann::ordered_json contentState;
    bool isStale = false;
    Instant now;
};

/// The root object of a widget extension plug-in.
class WidgetBundle
{
public:
    virtual ~WidgetBundle() = default;

    /// The widgets offered on `system`, in the bundle's order.
    virtual QList<WidgetConfiguration> widgets(SystemVersion system) const = 0;

    /// The provider's three answers for the widget `kind` (a static widget of widgets()), with
    /// `now` as the current instant. Completions are called once, before the call returns.
    virtual TimelineEntry placeholder(const QString &kind, const TimelineContext &context, Instant now) const = 0;
    virtual void getSnapshot(const QString &kind, const TimelineContext &context, Instant now,
        const std::function<void(TimelineEntry)> &completion) const
        = 0;
    virtual void getTimeline(const QString &kind, const TimelineContext &context, Instant now,
        const std::function<void(Timeline)> &completion) const
        = 0;

    /// The entry's content as JSON, for hosts that show what an entry carries.
    virtual nlohmann::ordered_json describe(const QString &kind, const TimelineEntry &entry) const = 0;

    /// The view of an entry of `kind` in `environment`, made in `engine`; the caller owns it.
    /// Null for a kind or content the bundle does not draw.
    virtual QQuickItem *createView(const QString &kind, const TimelineEntry &entry,
        const ViewEnvironment &environment, QQmlEngine &engine) const
        = 0;

    /// The view of a live activity of the live-activity widget `kind` in `presentation`, made
    /// in `engine`; the caller owns it. The view sizes itself (implicit size); the system lays
    /// the island's black shape under the island presentations. A view carries the address a
    /// tap opens in its "url" property and the island's keyline colour in "keylineTint". Null
    /// for another kind or for a context the bundle cannot decode.
    virtual QQuickItem *createActivityView(const QString &kind, const ActivityViewContext &context,
        ActivityPresentation presentation, const ViewEnvironment &environment, QQmlEngine &engine) const
        = 0;
};

} // namespace qihe::widgetkit

#define QiheWidgetBundle_iid "qihe.widgetkit.WidgetBundle/1.1"
Q_DECLARE_INTERFACE(qihe::widgetkit::WidgetBundle, QiheWidgetBundle_iid)
