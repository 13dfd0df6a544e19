// lessonpeek-render: the desktop stand-in for the system's widget host. It loads the LessonPeek
// plug-in as the host would, asks it for its timeline and draws any entry to PNG, so that a
// person can look at the widget.
//
//   lessonpeek-render [--now T] --timeline
//       prints the timeline asked for at T (default: the current instant): every entry's date
//       and snapshot, and the reload instant, as JSON
//   lessonpeek-render [--now T] --at T2 --output PREFIX
//       renders the entry in force at T2 of the timeline asked for at T (default: T2) to
//       PREFIX-light.png and PREFIX-dark.png
//
// Instants are epoch milliseconds or ISO-8601 date-times with a zone ("2025-03-13T08:30:00+08:00").
// The widget is drawn at the medium size of a 6.1-inch phone, 338 x 158 points, at 2 pixels a
// point (676 x 316 pixels), as on a system 17 (`--system 16.1` for the older background). The
// plug-in reads the App Group preferences in their usual folder (see XDG_DATA_HOME).
// Options: --plugin PATH (default: the one built beside this tool).

#include "widget_framework/widget_framework.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QPluginLoader>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>
#include <iostream>
#include <optional>

namespace {

using namespace qihe;
using widgetkit::Instant;

constexpr int kWidthPoints = 338;
constexpr int kHeightPoints = 158;
constexpr char kPixelsPerPoint[] = "2";

std::optional<Instant> instantOf(const QString &text)
{
    bool isNumber = false;
    const qint64 milliseconds = text.toLongLong(&isNumber);
    if (isNumber)
        return Instant(std::chrono::milliseconds(milliseconds));
    const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dateTime.isValid())
        return std::nullopt;
    return Instant(std::chrono::milliseconds(dateTime.toMSecsSinceEpoch()));
}

nlohmann::ordered_json millisecondsOf(Instant instant)
{
    const qint64 micros = instant.time_since_epoch().count();
    if (micros % 1000 == 0)
        return micros / 1000;
    return double(micros) / 1000.0;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "lessonpeek-render: %s\n", qPrintable(message));
    return 2;
}

bool render(const widgetkit::WidgetBundle &bundle, const QString &kind, const widgetkit::TimelineEntry &entry,
    const widgetkit::ViewEnvironment &environment, const QString &path)
{
    QQmlEngine engine;
    QQuickWindow window;
    window.setColor(Qt::transparent);
    window.resize(kWidthPoints, kHeightPoints);
    QQuickItem *view = bundle.createView(kind, entry, environment, engine);
    if (!view)
        return false;
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(kWidthPoints, kHeightPoints));
    window.show();
    const QImage image = window.grabWindow();
    delete view;
    return !image.isNull() && image.save(path);
}

} // namespace

int main(int argc, char *argv[])
{
    // A host without a screen: offscreen, drawn by the software renderer, at 2 pixels a point.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", kPixelsPerPoint);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption pluginOption("plugin", "The widget extension to load.", "path",
        QStringLiteral(LESSONPEEK_PLUGIN));
    const QCommandLineOption nowOption("now", "The instant the timeline is asked for.", "instant");
    const QCommandLineOption timelineOption("timeline", "Print the timeline as JSON.");
    const QCommandLineOption atOption("at", "Render the entry in force at this instant.", "instant");
    const QCommandLineOption outputOption("output", "Prefix of the PNG files.", "prefix");
    const QCommandLineOption systemOption("system", "The system version drawn for.", "version", "17.0");
    parser.addOptions({pluginOption, nowOption, timelineOption, atOption, outputOption, systemOption});
    parser.process(app);

    QPluginLoader loader(parser.value(pluginOption));
    auto *bundle = qobject_cast<widgetkit::WidgetBundle *>(loader.instance());
    if (!bundle)
        return fail(QStringLiteral("no widget bundle in %1").arg(parser.value(pluginOption)));

    const QStringList systemParts = parser.value(systemOption).split(u'.');
    const widgetkit::SystemVersion system {systemParts.value(0).toInt(), systemParts.value(1).toInt()};
    const QList<widgetkit::WidgetConfiguration> widgets = bundle->widgets(system);
    const auto widget = std::find_if(widgets.cbegin(), widgets.cend(),
        [](const auto &widget) { return widget.type == widgetkit::ConfigurationType::staticWidget; });
    if (widget == widgets.cend())
        return fail(QStringLiteral("the bundle offers no home-screen widget"));

    std::optional<Instant> at;
    if (parser.isSet(atOption) && !(at = instantOf(parser.value(atOption))))
        return fail(QStringLiteral("--at takes epoch milliseconds or an ISO-8601 date-time"));
    std::optional<Instant> now = at;
    if (parser.isSet(nowOption) && !(now = instantOf(parser.value(nowOption))))
        return fail(QStringLiteral("--now takes epoch milliseconds or an ISO-8601 date-time"));
    if (!now)
        now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());

    widgetkit::Timeline timeline;
    bundle->getTimeline(widget->kind, {widgetkit::WidgetFamily::systemMedium, false}, *now,
        [&timeline](widgetkit::Timeline answer) { timeline = std::move(answer); });

    if (parser.isSet(timelineOption)) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        out["kind"] = widget->kind.toStdString();
        out["now"] = millisecondsOf(*now);
        out["reloadAfter"] = timeline.policy.kind == widgetkit::ReloadPolicy::Kind::after
            ? millisecondsOf(timeline.policy.after)
            : nlohmann::ordered_json();
        out["entries"] = nlohmann::ordered_json::array();
        for (const widgetkit::TimelineEntry &entry : timeline.entries)
            out["entries"].push_back({{"date", millisecondsOf(entry.date)}, {"snapshot", bundle->describe(widget->kind, entry)}});
        std::cout << out.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    }

    if (at) {
        if (!parser.isSet(outputOption))
            return fail(QStringLiteral("--at needs --output"));
        // The entry in force: the last one whose date has come.
        const widgetkit::TimelineEntry *shown = nullptr;
        for (const widgetkit::TimelineEntry &entry : timeline.entries) {
            if (entry.date <= *at)
                shown = &entry;
        }
        if (!shown)
            return fail(QStringLiteral("the timeline asked for at --now begins after --at"));
        const QString prefix = parser.value(outputOption);
        for (const auto scheme : {widgetkit::ColorScheme::light, widgetkit::ColorScheme::dark}) {
            const QString path = prefix
                + (scheme == widgetkit::ColorScheme::light ? QStringLiteral("-light.png") : QStringLiteral("-dark.png"));
            if (!render(*bundle, widget->kind, *shown, {scheme, system}, path))
                return fail(QStringLiteral("could not render %1").arg(path));
        }
    }
    if (!parser.isSet(timelineOption) && !at)
        return fail(QStringLiteral("nothing to do: give --timeline or --at"));
    return 0;
}
