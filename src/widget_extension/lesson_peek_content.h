#pragma once

#include "widget_snapshot.h"

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QVariantList>

#include <optional>

namespace qihe::lessonpeek {

/// What LessonPeekView draws for one entry, worked out from its snapshot: the choice of layout,
/// the texts of each part, the meta items with their symbols, the accent and the system's
/// colours for the appearance. Fixed once made.
class LessonPeekContent final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LessonPeekContent)

    Q_PROPERTY(QUrl url READ url CONSTANT)
    Q_PROPERTY(bool full READ full CONSTANT)
    Q_PROPERTY(QString pillLabel READ pillLabel CONSTANT)
    Q_PROPERTY(QString trailing READ trailing CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariantList metaItems READ metaItems CONSTANT)
    Q_PROPERTY(QString location READ location CONSTANT)
    Q_PROPERTY(bool hasProgress READ hasProgress CONSTANT)
    Q_PROPERTY(double progress READ progress CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor primaryText READ primaryText CONSTANT)
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)

public:
    /// The address every state of the widget opens.
    static constexpr char16_t kUrl[] = u"zuzazire://schedule";

    /// The system's colours for one appearance; `background` is containerBackgroundCompat's.
    struct SystemColors
    {
        QColor primaryText;
        QColor secondaryText;
        QColor background;
    };
    static SystemColors systemColors(bool dark, int systemMajor);

    /// What the widget lies on by system version: from 17 on, the container's tertiary fill laid
    /// over the system background; before, the system background alone, to every edge.
    static QColor containerBackgroundCompat(bool dark, int systemMajor);

    /// An ARGB accent as an opaque colour: the alpha byte is ignored.
    static QColor accentColor(qint64 argb);

    LessonPeekContent(const std::optional<WidgetSnapshot> &snapshot, const SystemColors &colors,
        QObject *parent = nullptr);

    QUrl url() const { return QUrl(QString::fromUtf16(kUrl)); }
    bool full() const { return m_full; }
    QString pillLabel() const { return m_pillLabel; }
    QString trailing() const { return m_trailing; }
    QString title() const { return m_title; }
    /// One map per meta text: "symbol" ("person" or "clock") and "text".
    QVariantList metaItems() const { return m_metaItems; }
    QString location() const { return m_location; }
    bool hasProgress() const { return m_progress.has_value(); }
    /// The bar's share, 0 to 1 (a progress beyond either end, or not a number, is limited).
    double progress() const { return WidgetSnapshot::shareOf(m_progress.value_or(0)); }
    QString emptyTitle() const { return m_emptyTitle; }
    QString emptySubtitle() const { return m_emptySubtitle; }
    QColor accent() const { return m_accent; }
    QColor primaryText() const { return m_colors.primaryText; }
    QColor secondaryText() const { return m_colors.secondaryText; }
    QColor background() const { return m_colors.background; }

private:
    bool m_full = false;
    QString m_pillLabel;
    QString m_trailing;
    QString m_title;
    QVariantList m_metaItems;
    QString m_location;
    std::optional<double> m_progress;
    QString m_emptyTitle;
    QString m_emptySubtitle;
    QColor m_accent;
    SystemColors m_colors;
};

} // namespace qihe::lessonpeek
