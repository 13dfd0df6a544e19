#pragma once

#include "features/campus/presentation/home/home_tab_view.h"
#include "features/campus/presentation/parts/signed_in_memo.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("features/campus/presentation/home/home_shell_model.h")
Q_MOC_INCLUDE("features/ops/presentation/announcement_banners_model.h")

namespace qihe::ops {
class AnnouncementBannersModel;
}

namespace qihe::campus {

class HomeShellModel;

/// The first tab of the home shell: greeting and date, the home announcements, the warning after
/// a failed background sign-in refresh, the course card, the four quick entries and today's
/// timeline. Rebuilt whenever the sign-in, the home data, the card balance, the electricity
/// reading or the service operations change; while not signed in (the hand-over of a sign-out)
/// it keeps showing the last signed-in view.
///
///     HomeTabModel { shell: homeShellModel }
///
/// The pages of the grades, exams and card entries and the electricity entry are gated by their
/// feature switches at the moment of the tap: gate() for the pages, openElectricity() for the
/// electricity entry (the shell's electricity action, or a 4-second message).
class HomeTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(HomeTabModel)
    // Not final: QML makes it through a subclass of its own.
    /// The shell whose controllers the tab reads.
    Q_PROPERTY(qihe::campus::HomeShellModel *shell READ shell WRITE setShell NOTIFY shellChanged REQUIRED)
    /// "早上好" … by the campus hour.
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    /// "王同学", or empty without a profile name.
    Q_PROPERTY(QString salutation READ salutation NOTIFY changed)
    /// The greeting as drawn before the salutation ("早上好，"; the greeting alone without one),
    /// and the whole line as a screen reader says it.
    Q_PROPERTY(QString greetingLead READ greetingLead NOTIFY changed)
    Q_PROPERTY(QString greetingSpoken READ greetingSpoken NOTIFY changed)
    /// "9月3日 周二 · 第 2 周".
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY changed)
    /// The home announcements (at most two); null without the service operations.
    Q_PROPERTY(qihe::ops::AnnouncementBannersModel *banners READ banners NOTIFY shellChanged)
    /// A background sign-in refresh failed while signed in: title and message of the warning.
    Q_PROPERTY(bool signInWarning READ signInWarning NOTIFY changed)
    Q_PROPERTY(QString signInWarningTitle READ signInWarningTitle CONSTANT)
    Q_PROPERTY(QString signInWarningMessage READ signInWarningMessage NOTIFY changed)
    /// The course card: a CourseCardView map; its "key" changes exactly when the card cross-fades.
    Q_PROPERTY(QVariantMap card READ card NOTIFY changed)
    /// Older timetable shown after a failed refresh, and the note under the card.
    Q_PROPERTY(bool stale READ stale NOTIFY changed)
    Q_PROPERTY(QString staleText READ staleText NOTIFY changed)
    /// The four entries in order: grades, exams, card, electricity. Each is a map of "key"
    /// ("entry.grades"), "feature" ("campus.grades"), "pageTitle", "icon", "hue" (EntryHue),
    /// "title", "value" (an EntryValue map), "subtitle" and "grows" (opens a page).
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    /// Today's timeline: whether it shows, its header and rows (TimelineRow maps).
    Q_PROPERTY(bool hasTimeline READ hasTimeline NOTIFY changed)
    Q_PROPERTY(QString timelineTitle READ timelineTitle CONSTANT)
    Q_PROPERTY(QString timelineTrailing READ timelineTrailing NOTIFY changed)
    Q_PROPERTY(QVariantList timelineRows READ timelineRows NOTIFY changed)

public:
    explicit HomeTabModel(QObject *parent = nullptr);
    ~HomeTabModel() override;

    HomeShellModel *shell() const { return m_shell; }
    /// Follows the shell's controllers from now on and builds the first view.
    void setShell(HomeShellModel *shell);

    QString greeting() const { return m_greeting; }
    QString salutation() const { return m_salutation; }
    QString greetingLead() const;
    QString greetingSpoken() const;
    QString dateLine() const { return m_dateLine; }
    ops::AnnouncementBannersModel *banners() const { return m_banners; }
    bool signInWarning() const { return !m_signInWarning.isEmpty(); }
    static QString signInWarningTitle() { return QStringLiteral("登录状态暂未刷新"); }
    QString signInWarningMessage() const { return m_signInWarning; }
    QVariantMap card() const { return m_card.toMap(); }
    bool stale() const { return !m_staleText.isEmpty(); }
    QString staleText() const { return m_staleText; }
    QVariantList entries() const { return m_entries; }
    bool hasTimeline() const { return m_hasTimeline; }
    static QString timelineTitle() { return QStringLiteral("今日课程"); }
    QString timelineTrailing() const { return m_timelineTrailing; }
    QVariantList timelineRows() const { return m_timelineRows; }

    /// The card's retry: loads the home data again.
    Q_INVOKABLE void retry();
    /// The warning's close button.
    Q_INVOKABLE void clearSignInFailure();
    /// The page an entry opens, read now: {"enabled", "feature", "title", "page" (home::entryPageKey),
    /// "notice": {"visible", "title", "message", "tone"}} for the feature switch `featureKey`. A switch the backend does not
    /// send counts as enabled.
    Q_INVOKABLE QVariantMap gate(const QString &featureKey) const;
    /// The electricity entry: electricityRequested() while "campus.electricity" is on, else
    /// messageRequested() with its notice (trimmed) or "宿舍电费查询暂时停用，请稍后再试", 4 s.
    Q_INVOKABLE void openElectricity();

signals:
    void shellChanged();
    void changed();
    /// Open the electricity sheet (the shell's electricity action).
    void electricityRequested();
    /// Show `text` at the bottom of the screen for `durationMs`.
    void messageRequested(const QString &text, int durationMs);

private:
    /// One rendering's input.
    struct View
    {
        HomeSnapshot snapshot;
        ResourceState<QList<CardAccount>> balance;
        ResourceState<ElectricityAccount> electricity;
        std::optional<QString> room;
    };

    void rebuild();
    void disconnectAll();

    QPointer<HomeShellModel> m_shell;
    /// A child of the model, made with the shell.
    ops::AnnouncementBannersModel *m_banners = nullptr;
    QList<QMetaObject::Connection> m_connections;
    SignedInMemo<View> m_view;

    QString m_greeting;
    QString m_salutation;
    QString m_dateLine;
    QString m_signInWarning;
    home::CourseCardView m_card;
    QString m_staleText;
    QVariantList m_entries;
    bool m_hasTimeline = false;
    QString m_timelineTrailing;
    QVariantList m_timelineRows;
};

/// The hues of the quick entries' icons for QML: `EntryHue.of(entry.hue, theme.dark)`.
class EntryHueLooks final : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(EntryHue)
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(EntryHueLooks)

public:
    explicit EntryHueLooks(QObject *parent = nullptr)
        : QObject(parent)
    { }

    /// The opaque colour of `hue` (blue 0, indigo 1, teal 2, amber 3) in a light or dark theme.
    Q_INVOKABLE static QColor of(int hue, bool dark);
};

} // namespace qihe::campus
