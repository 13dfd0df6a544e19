#pragma once

// The timetable tab's side of the campus scenario: the same controllers over the fakes, with the
// timetable the fake backend serves (the sample term, one with overlapping classes, one without
// a calendar, or a failure), the campus clock set to a chosen reading, and sign-out. QML reaches
// it as the singleton TimetableScenario (module Qihe.CampusTest).

#include "campus_scenario.h"

#include <QObject>
#include <QString>

namespace qihe::testing {

class TimetableScenario final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimetableScenario)

public:
    explicit TimetableScenario(QObject *parent = nullptr);
    ~TimetableScenario() override;

    /// Fresh controllers, the student signed in, the sample term served.
    Q_INVOKABLE void reset();
    /// What the backend answers from now on: "sample", "overlaps" (the sample term with two more
    /// classes beside Monday's first one), "noCalendar" (the sample courses without a calendar),
    /// "empty" (a term without courses) or "failure" ("网络连接失败").
    Q_INVOKABLE void serve(const QString &timetable);
    /// Moves the campus clock to a wall-clock reading "2025-04-22 09:00".
    Q_INVOKABLE void setCampusTime(const QString &reading);
    /// Asks the timetable again, forced, as the pull to refresh does.
    Q_INVOKABLE void refreshTimetable();
    /// Starts signing out (the gate would keep the shell until it is done).
    Q_INVOKABLE void signOut();
    Q_INVOKABLE bool signedIn() const;
    /// The home shell, the backend's call counts, the event loop and photographs, as in the
    /// campus scenario.
    Q_INVOKABLE qihe::campus::HomeShellModel *homeShell() { return m_base.homeShell(); }
    Q_INVOKABLE int calls(const QString &call) const { return m_base.calls(call); }
    Q_INVOKABLE void settle() { m_base.settle(); }
    Q_INVOKABLE bool saveImage(QQuickItem *item, const QString &name) const { return m_base.saveImage(item, name); }

    /// Photographs are asked for (QIHE_SCREENSHOT_DIR is set).
    Q_INVOKABLE static bool photographing() { return !qEnvironmentVariableIsEmpty("QIHE_SCREENSHOT_DIR"); }

    CampusScenario &base() { return m_base; }

private:
    void install();

    CampusScenario m_base;
    QString m_timetable = QStringLiteral("sample");
};

} // namespace qihe::testing
