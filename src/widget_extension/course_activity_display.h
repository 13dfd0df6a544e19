#pragma once

#include "course_activity_attributes.h"

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QUrl>

namespace qihe::lessonpeek {

/// What the class live activity's views draw, made anew for every render from the activity's
/// attributes, its content state and its staleness, at the render instant. The countdown text
/// follows the time from that instant on once ticking() has started; nothing else changes.
class CourseActivityDisplay final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CourseActivityDisplay)

    Q_PROPERTY(QUrl url READ url CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString location READ location CONSTANT)
    Q_PROPERTY(QString locationText READ locationText CONSTANT)
    Q_PROPERTY(QString startLabel READ startLabel CONSTANT)
    Q_PROPERTY(QString startLine READ startLine CONSTANT)
    Q_PROPERTY(bool isTest READ isTest CONSTANT)
    Q_PROPERTY(bool isStale READ isStale CONSTANT)
    Q_PROPERTY(bool darkScheme READ darkScheme CONSTANT)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY countdownChanged)
    Q_PROPERTY(QString countdownLabel READ countdownLabel CONSTANT)

public:
    /// The address a tap on any presentation opens.
    static constexpr char16_t kUrl[] = u"zuzazire://schedule";
    /// Shown for a class whose room is the empty text.
    static constexpr char16_t kNoRoom[] = u"教室待定";

    /// `nowMs`: the render instant in Unix milliseconds; `dark`: the environment's colour scheme.
    CourseActivityDisplay(const CourseActivityAttributes &attributes,
        const CourseActivityAttributes::ContentState &state, bool isStale, qint64 nowMs, bool dark,
        QObject *parent = nullptr);

    /// The accent as an opaque colour (the alpha byte is ignored), moved 32 % of the way to white
    /// when `onDark`.
    static QColor tint(qint64 accent, bool onDark);
    /// `startsAt` as "HH:mm" in campus time (Asia/Shanghai), whatever the process's zone.
    static QString startLabel(qint64 startsAt);
    /// The countdown at `nowMs` over showAt..startsAt (startsAt..startsAt when showAt is
    /// later): minutes, ":" and two-digit seconds, without hours; the whole interval before it
    /// begins, "0:00" once it has run out. A started second counts as a whole one.
    static QString countdownAt(qint64 showAt, qint64 startsAt, qint64 nowMs);

    QUrl url() const { return QUrl(QString::fromUtf16(kUrl)); }
    const QString &title() const { return m_attributes.title; }
    const QString &location() const { return m_attributes.location; }
    QString locationText() const;
    QString startLabel() const { return startLabel(m_attributes.startsAt); }
    /// startLabel followed by " 上课".
    QString startLine() const;
    bool isTest() const { return m_attributes.isTest; }
    bool isStale() const { return m_isStale; }
    bool darkScheme() const { return m_dark; }
    qint64 accent() const { return m_state.accent; }

    Q_INVOKABLE QColor tint(bool onDark) const { return tint(m_state.accent, onDark); }
    /// The status line: "已开始上课" once stale; else "课前测试" for a test on the island, and
    /// "即将上课" otherwise.
    Q_INVOKABLE QString statusText(bool onIsland) const;
    /// The "测试" tag: a test activity, away from the island.
    Q_INVOKABLE bool showsTestTag(bool onIsland) const { return m_attributes.isTest && !onIsland; }
    /// The system's label colours for a dark or light appearance.
    Q_INVOKABLE QColor primaryText(bool dark) const;
    Q_INVOKABLE QColor secondaryText(bool dark) const;
    /// The lock-screen card's background: the system's secondary background.
    Q_INVOKABLE QColor cardBackground() const;

    /// "已上课" once stale, else the running countdown at the current instant.
    QString countdownText() const;
    /// What assistive technology reads for the countdown: "已上课" or "距离上课".
    QString countdownLabel() const;

    /// Moves the countdown with the time once a second from now on (a view left on screen).
    void startTicking();

signals:
    void countdownChanged();

private:
    qint64 nowMs() const;

    CourseActivityAttributes m_attributes;
    CourseActivityAttributes::ContentState m_state;
    bool m_isStale = false;
    qint64 m_renderedAt = 0;
    bool m_dark = false;
    QElapsedTimer m_sinceRender;
    QTimer m_ticker;
    QString m_shown;
};

} // namespace qihe::lessonpeek
