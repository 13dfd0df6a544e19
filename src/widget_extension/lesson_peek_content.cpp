/*
 * Works out everything the widget's view shows before any QML runs. The static colour functions
 * turn appearance and system version into colours, and the constructor turns an optional snapshot
 * into either the full layout or an empty state. The two are exclusive: the members of the layout
 * not chosen keep their defaults.
 */
#include "lesson_peek_content.h"

#include <QVariantMap>

namespace qihe::lessonpeek {

QColor LessonPeekContent::containerBackgroundCompat(bool dark, int systemMajor)
{
    const QColor base = dark ? QColor(0, 0, 0) : QColor(255, 255, 255);
    if (systemMajor < 17)
        return base;
    const double alpha = dark ? 0.24 : 0.12;
    // Blends one channel of the fill over the base; adding 0.5 makes the cast round to nearest.
    // Dark: 118 * 0.24 + 0.5 = 28.82, so 28, and blue gives 31. Light: 14.16 + 224.4 + 0.5 =
    // 239.06, so 239, and blue gives 240.
    const auto over = [&](int fill, int under) { return int(fill * alpha + under * (1 - alpha) + 0.5); };
    return QColor(over(118, base.red()), over(118, base.green()), over(128, base.blue()));
}

LessonPeekContent::SystemColors LessonPeekContent::systemColors(bool dark, int systemMajor)
{
    // The phone's label colours, and what the widget lies on.
    const QColor background = containerBackgroundCompat(dark, systemMajor);
    if (dark)
        return {QColor(255, 255, 255), QColor::fromRgbF(235 / 255.0, 235 / 255.0, 245 / 255.0, 0.6), background};
    return {QColor(0, 0, 0), QColor::fromRgbF(60 / 255.0, 60 / 255.0, 67 / 255.0, 0.6), background};
}

QColor LessonPeekContent::accentColor(qint64 argb)
{
    // The cast keeps the low 32 bits and the OR forces full alpha, so 0x001D6FD8 and 0xFF1D6FD8
    // give the same colour.
    return QColor::fromRgb(QRgb(quint32(argb) | 0xFF000000u));
}

LessonPeekContent::LessonPeekContent(
    const std::optional<WidgetSnapshot> &snapshot, const SystemColors &colors, QObject *parent)
    : QObject(parent)
    , m_accent(accentColor(snapshot ? snapshot->accent : WidgetSnapshot::kDefaultAccent))
    , m_colors(colors)
{
    // The title alone chooses the layout; the status only picks the empty state's words.
    m_full = snapshot && !snapshot->title.isEmpty();
    if (!m_full) {
        const auto status = snapshot ? std::optional(snapshot->status) : std::nullopt;
        if (status == WidgetSnapshot::Status::free) {
            m_emptyTitle = QStringLiteral("今天没有课程");
            m_emptySubtitle = QStringLiteral("好好享受课余时光");
        } else if (status == WidgetSnapshot::Status::done) {
            m_emptyTitle = QStringLiteral("今天的课都上完啦");
            m_emptySubtitle = QStringLiteral("好好享受课余时光");
        } else {
            // Reached without a snapshot, and also for idle, inClass or upcoming when the title is
            // empty.
            m_emptyTitle = QStringLiteral("课表还没同步");
            m_emptySubtitle = QStringLiteral("打开栖禾Duvu 看一眼课表");
        }
        return;
    }

    m_pillLabel = snapshot->pillLabel();
    m_trailing = snapshot->trailing.value_or(QString());
    m_title = snapshot->title;
    const QStringList texts = snapshot->metaTexts.value_or(QStringList());
    const QStringList icons = snapshot->metaIcons.value_or(QStringList());
    // The texts decide the count. Surplus icons are ignored, and a missing or unknown icon becomes
    // the clock: two texts with the single icon "person" give person, then clock.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const bool person = i < icons.size() && icons[i] == u"person";
        m_metaItems.append(QVariantMap {{QStringLiteral("symbol"),
                                            person ? QStringLiteral("person") : QStringLiteral("clock")},
            {QStringLiteral("text"), texts[i]}});
    }
    // An empty room counts as none, and the subtitle takes its place.
    m_location = snapshot->room && !snapshot->room->isEmpty() ? *snapshot->room : snapshot->subtitle;
    m_progress = snapshot->progress;
}

} // namespace qihe::lessonpeek
