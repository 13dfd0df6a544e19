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
//   lessonpeek-render [--at T] --activities --output PREFIX
//       draws every class live activity the desktop host runs (the file beside the App Group
//       file) as the system shows it at T (default: now), and prints what each picture says
//   lessonpeek-render [--at T] --attributes FILE --output PREFIX
//       the same for hand-made activities in FILE, written in the host's form:
//       {"activities": [{"attributes": {...}, "contentState": {...}, "staleDate": ms, "isStale": bool}]}
//       ("staleDate" and "isStale" may be left out). An activity is stale when "isStale" is true
//       or T has reached its "staleDate".
//   Each activity N (from 1) gives PREFIX-N-lock-light.png, PREFIX-N-lock-dark.png (the
//   lock-screen card), PREFIX-N-expanded.png, PREFIX-N-compact.png (leading and trailing around
//   the camera) and PREFIX-N-minimal.png, the island ones on its black shape; one JSON line per
//   picture names its file and the texts it shows. An activity the plug-in cannot draw gives
//   no pictures and a line with "drawn": false.
//
// Instants are epoch milliseconds or ISO-8601 date-times with a zone ("2025-03-13T08:30:00+08:00").
// The widget is drawn at the medium size of a 6.1-inch phone, 338 x 158 points, at 2 pixels a
// point (676 x 316 pixels), as on a system 17 (`--system 16.1` for the older background). The
// plug-in reads the App Group preferences in their usual folder (see XDG_DATA_HOME).
// Options: --plugin PATH (default: the one built beside this tool).

#include "app_group_preferences.h"
#include "core/platform/local_only_network.h"
#include "core/text/json.h"
#include "widget_framework/widget_framework.h"

#include <QCommandLineParser>
#include <QFile>
#include <QQmlComponent>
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
    local_only::confineToLocalResources(engine);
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

// ---- live activities ----

constexpr int kLockWidth = 360;
constexpr int kExpandedWidth = 371;
constexpr int kCompactWidth = 250;
constexpr int kCompactHeight = 37;
constexpr int kCompactSide = 52;
// Files are read from outside: bounded in size, and in nesting while they are read (kMaxJsonDepth),
// before anything copies them.
constexpr qint64 kMaxActivityFileBytes = 16 * 1024 * 1024;

struct Activity
{
    nlohmann::ordered_json attributes;
    nlohmann::ordered_json contentState;
    bool isStale = false;
};

std::optional<std::vector<Activity>> readActivities(const QString &path, Instant at)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxActivityFileBytes)
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxActivityFileBytes + 1);
    if (bytes.size() > kMaxActivityFileBytes)
        return std::nullopt;
    // The app's reader takes time linear in the text: nlohmann's own parse of an ordered object
    // checks each member against every earlier one.
    const std::optional<nlohmann::ordered_json> parsed
        = parseJsonOrNone(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const nlohmann::ordered_json &document = *parsed;
    const auto list = document.find("activities");
    if (list == document.end() || !list->is_array())
        return std::nullopt;
    const qint64 atMs = std::chrono::floor<std::chrono::milliseconds>(at).time_since_epoch().count();
    std::vector<Activity> activities;
    for (const auto &entry : *list) {
        Activity activity;
        if (entry.is_object()) {
            activity.attributes = entry.value("attributes", nlohmann::ordered_json());
            activity.contentState = entry.value("contentState", nlohmann::ordered_json());
            const auto stale = entry.find("isStale");
            const auto staleDate = entry.find("staleDate");
            activity.isStale = (stale != entry.end() && stale->is_boolean() && stale->get<bool>())
                || (staleDate != entry.end() && staleDate->is_number_integer() && atMs >= staleDate->get<qint64>());
        }
        activities.push_back(std::move(activity));
    }
    return activities;
}

// The texts of the visible text items under `item`, in drawing order.
void collectTexts(QQuickItem *item, nlohmann::ordered_json &texts)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText"))
        texts.push_back(item->property("text").toString().toStdString());
    for (QQuickItem *child : item->childItems())
        collectTexts(child, texts);
}

// A plain rectangle of the system's own (the island's black shape, the lock screen under the card).
QQuickItem *shape(QQmlEngine &engine, QColor color, qreal radius, QSizeF size)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nRectangle {}", QUrl());
    auto *rectangle = qobject_cast<QQuickItem *>(component.create());
    if (!rectangle)
        return nullptr;
    rectangle->setProperty("color", color);
    rectangle->setProperty("radius", radius);
    rectangle->setSize(size);
    return rectangle;
}

enum class Picture { lockLight, lockDark, expanded, compact, minimal };

// Draws one picture of one activity to `path`; false when the plug-in drew nothing.
bool renderActivity(const widgetkit::WidgetBundle &bundle, const QString &kind,
    const widgetkit::ActivityViewContext &context, Picture picture, widgetkit::SystemVersion system,
    const QString &path, nlohmann::ordered_json &texts)
{
    using widgetkit::ActivityPresentation;
    QQmlEngine engine;
    local_only::confineToLocalResources(engine);
    QQuickWindow window;
    window.setColor(Qt::transparent);
    const bool island = picture != Picture::lockLight && picture != Picture::lockDark;
    const widgetkit::ViewEnvironment environment {
        picture == Picture::lockLight ? widgetkit::ColorScheme::light : widgetkit::ColorScheme::dark, system};

    std::vector<std::unique_ptr<QQuickItem>> items;
    const auto view = [&](ActivityPresentation presentation) -> QQuickItem * {
        QQuickItem *item = bundle.createActivityView(kind, context, presentation, environment, engine);
        if (item)
            items.emplace_back(item);
        return item;
    };

    QSizeF size;
    QList<QQuickItem *> drawn;
    if (picture == Picture::lockLight || picture == Picture::lockDark) {
        QQuickItem *card = view(ActivityPresentation::lockScreen);
        if (!card)
            return false;
        // The width is the lock screen's; the height follows from it.
        card->setWidth(kLockWidth);
        size = QSizeF(kLockWidth, card->implicitHeight());
        card->setSize(size);
        drawn = {card};
    } else if (picture == Picture::expanded) {
        QQuickItem *content = view(ActivityPresentation::expanded);
        if (!content)
            return false;
        content->setWidth(kExpandedWidth);
        size = QSizeF(kExpandedWidth, content->implicitHeight());
        content->setSize(size);
        drawn = {content};
    } else if (picture == Picture::compact) {
        QQuickItem *leading = view(ActivityPresentation::compactLeading);
        QQuickItem *trailing = view(ActivityPresentation::compactTrailing);
        if (!leading || !trailing)
            return false;
        size = QSizeF(kCompactWidth, kCompactHeight);
        leading->setSize(QSizeF(leading->implicitWidth(), leading->implicitHeight()));
        leading->setPosition(QPointF((kCompactSide - leading->width()) / 2, (kCompactHeight - leading->height()) / 2));
        trailing->setSize(QSizeF(46, trailing->implicitHeight()));
        trailing->setPosition(QPointF(kCompactWidth - 12 - 46, (kCompactHeight - trailing->height()) / 2));
        drawn = {leading, trailing};
    } else {
        QQuickItem *symbol = view(ActivityPresentation::minimal);
        if (!symbol)
            return false;
        size = QSizeF(kCompactHeight, kCompactHeight);
        symbol->setSize(QSizeF(symbol->implicitWidth(), symbol->implicitHeight()));
        symbol->setPosition(QPointF((size.width() - symbol->width()) / 2, (size.height() - symbol->height()) / 2));
        drawn = {symbol};
    }

    window.resize(size.toSize());
    if (island) {
        QQuickItem *black = shape(engine, Qt::black, std::min(size.height() / 2, 44.0), size);
        if (!black)
            return false;
        items.emplace(items.begin(), black);
        black->setParentItem(window.contentItem());
    }
    for (QQuickItem *item : drawn) {
        item->setParentItem(window.contentItem());
        collectTexts(item, texts);
    }
    window.show();
    QImage image = window.grabWindow();
    // Rows and columns settle their heights when first laid out: a view whose height follows
    // from its width is measured again and drawn at its settled height.
    if (picture != Picture::compact && picture != Picture::minimal && drawn.front()->implicitHeight() != size.height()) {
        size.setHeight(drawn.front()->implicitHeight());
        drawn.front()->setHeight(size.height());
        if (island)
            items.front()->setSize(size);
        window.resize(size.toSize());
        image = window.grabWindow();
    }
    for (auto &item : items)
        item->setParentItem(nullptr);
    return !image.isNull() && image.save(path);
}

int renderActivities(const widgetkit::WidgetBundle &bundle, const QString &kind, const std::vector<Activity> &activities,
    Instant at, widgetkit::SystemVersion system, const QString &prefix)
{
    static const std::pair<Picture, const char *> pictures[] = {{Picture::lockLight, "lock-light"},
        {Picture::lockDark, "lock-dark"}, {Picture::expanded, "expanded"}, {Picture::compact, "compact"},
        {Picture::minimal, "minimal"}};
    int number = 0;
    for (const Activity &activity : activities) {
        ++number;
        const widgetkit::ActivityViewContext context {activity.attributes, activity.contentState, activity.isStale, at};
        for (const auto &[picture, name] : pictures) {
            const QString path = QStringLiteral("%1-%2-%3.png").arg(prefix).arg(number).arg(QLatin1String(name));
            nlohmann::ordered_json texts = nlohmann::ordered_json::array();
            const bool drawn = renderActivity(bundle, kind, context, picture, system, path, texts);
            nlohmann::ordered_json line = nlohmann::ordered_json::object();
            line["activity"] = number;
            line["picture"] = name;
            line["drawn"] = drawn;
            line["stale"] = activity.isStale;
            if (drawn) {
                line["file"] = path.toStdString();
                line["texts"] = std::move(texts);
            }
            std::cout << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
            if (!drawn)
                break; // what the plug-in cannot decode it draws nowhere
        }
    }
    return 0;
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
    const QCommandLineOption activitiesOption("activities", "Draw the live activities the desktop host runs.");
    const QCommandLineOption attributesOption("attributes", "Draw the live activities in this file.", "file");
    parser.addOptions({pluginOption, nowOption, timelineOption, atOption, outputOption, systemOption,
        activitiesOption, attributesOption});
    parser.process(app);

    QPluginLoader loader(parser.value(pluginOption));
    auto *bundle = qobject_cast<widgetkit::WidgetBundle *>(loader.instance());
    if (!bundle)
        return fail(QStringLiteral("no widget bundle in %1").arg(parser.value(pluginOption)));

    const QStringList systemParts = parser.value(systemOption).split(u'.');
    const widgetkit::SystemVersion system {systemParts.value(0).toInt(), systemParts.value(1).toInt()};
    const QList<widgetkit::WidgetConfiguration> widgets = bundle->widgets(system);

    if (parser.isSet(activitiesOption) || parser.isSet(attributesOption)) {
        const auto live = std::find_if(widgets.cbegin(), widgets.cend(),
            [](const auto &widget) { return widget.type == widgetkit::ConfigurationType::liveActivity; });
        if (live == widgets.cend())
            return fail(QStringLiteral("the bundle offers no live activity on this system"));
        if (!parser.isSet(outputOption))
            return fail(QStringLiteral("--activities and --attributes need --output"));
        std::optional<Instant> at = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
        if (parser.isSet(atOption) && !(at = instantOf(parser.value(atOption))))
            return fail(QStringLiteral("--at takes epoch milliseconds or an ISO-8601 date-time"));
        const QString path = parser.isSet(attributesOption)
            ? parser.value(attributesOption)
            : app_group::AppGroupPreferences().liveActivitiesFilePath();
        const auto activities = readActivities(path, *at);
        if (!activities)
            return fail(QStringLiteral("no live activities in %1").arg(path));
        return renderActivities(*bundle, live->kind, *activities, *at, system, parser.value(outputOption));
    }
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
