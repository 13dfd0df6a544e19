#pragma once

#include "core/async/timer_handle.h"
#include "features/campus/application/resource_controller.h"
#include "features/campus/domain/exam.h"
#include "features/campus/domain/exam_occurrence.h"
#include "features/campus/presentation/parts/signed_in_memo.h"
#include "features/campus/presentation/records/campus_page_model.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace qihe::campus {

/// The countdown line of the next exam at `now`: "进行中 · 还剩 …" once it started; "还有 …" in
/// minutes while the start is under 3 hours away; else "今天 HH:mm 开始", "明天 HH:mm 开始" or
/// "还有 N 天" by campus days.
QString examCountdown(async::Instant start, async::Instant end, async::Instant now);

/// What the exams page shows of one exam list at one instant.
struct ExamsView
{
    /// End after now, earliest start first (an exam under way stays here until its end).
    QList<ExamOccurrence> upcoming;
    /// Ended, latest start first.
    QList<ExamOccurrence> finished;
    /// Time text that does not read as a date and a time range, in the order received.
    QList<ExamOccurrence> undated;

    /// The next-exam panel: "has" (false: the empty face), "pill", "countdown", "courseName",
    /// "when", "place", "seat" (the last three empty when not shown).
    QVariantMap next;
    /// The rows after the panel: "title", "dated", "month" ("6月"), "day" ("20"), "past",
    /// "tone" of the badge ("primary", "warning" or "muted"), "pillTone" ("primary" or
    /// "warning"), "time", "meta", "dayPill" (empty for none).
    QVariantList upcomingRows;
    QVariantList undatedRows;
    QVariantList finishedRows;

    static ExamsView of(const QList<Exam> &exams, async::Instant now);
};

/// One exam row at `now`, listed among the finished ones when `past`.
QVariantMap examRow(const ExamOccurrence &occurrence, async::Instant now, bool past);

/// The detail sheet of an exam: {"title", "hasValue", "value", "label", "rows"}.
QVariantMap examDetail(const ExamOccurrence &occurrence);

/// The exams page ("考试安排"): the next exam with a live countdown, the further upcoming exams,
/// the exams without a known time and the collapsible finished ones, each with its detail.
///
/// It follows the sign-in controller and the campus controller's exams and rebuilds whenever
/// either notifies, and every 60 s from its creation on the campus controller's timers, reading
/// the campus controller's clock once per build; while the student is being signed out it keeps
/// the last signed-in list (CampusPageModel). The timer stops when the model goes.
class ExamsPageModel : public qihe::campus::CampusPageModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ExamsPageModel)
    Q_PROPERTY(Shown shown READ shown NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(QString staleText READ staleText NOTIFY changed)
    Q_PROPERTY(QVariantMap next READ next NOTIFY changed)
    Q_PROPERTY(QVariantList upcomingRows READ upcomingRows NOTIFY changed)
    Q_PROPERTY(QVariantList undatedRows READ undatedRows NOTIFY changed)
    Q_PROPERTY(QVariantList finishedRows READ finishedRows NOTIFY changed)
    /// "N 场" of the three sections.
    Q_PROPERTY(QString upcomingTrailing READ upcomingTrailing NOTIFY changed)
    Q_PROPERTY(QString undatedTrailing READ undatedTrailing NOTIFY changed)
    Q_PROPERTY(QString finishedTrailing READ finishedTrailing NOTIFY changed)
    /// The list is empty: the "暂无考试安排" panel follows the next-exam panel.
    Q_PROPERTY(bool noExams READ noExams NOTIFY changed)
    Q_PROPERTY(bool finishedExpanded READ finishedExpanded NOTIFY changed)
    /// The header's state for assistive technology: "已展开" or "已收起" (Qt 6.4 has no expanded
    /// state for QML items).
    Q_PROPERTY(QString finishedState READ finishedState NOTIFY changed)

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString loadingLabel READ loadingLabel CONSTANT)
    Q_PROPERTY(QString failureTitle READ failureTitle CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyMessage READ emptyMessage CONSTANT)
    Q_PROPERTY(QString noNextTitle READ noNextTitle CONSTANT)
    Q_PROPERTY(QString noNextLine READ noNextLine CONSTANT)
    Q_PROPERTY(QString upcomingTitle READ upcomingTitle CONSTANT)
    Q_PROPERTY(QString undatedTitle READ undatedTitle CONSTANT)
    Q_PROPERTY(QString finishedTitle READ finishedTitle CONSTANT)
    /// The date badge of an exam without a known time.
    Q_PROPERTY(QString undatedBadge READ undatedBadge CONSTANT)

public:
    enum class Shown { Loading, Failure, Exams };
    Q_ENUM(Shown)

    /// The page repaints this often while it is open.
    static constexpr std::chrono::seconds kRepaint {60};

    explicit ExamsPageModel(QObject *parent = nullptr);
    ~ExamsPageModel() override;

    Shown shown() const { return m_shown; }
    const QString &failureMessage() const { return m_failureMessage; }
    const QString &staleText() const { return m_staleText; }
    const QVariantMap &next() const { return m_view.next; }
    const QVariantList &upcomingRows() const { return m_view.upcomingRows; }
    const QVariantList &undatedRows() const { return m_view.undatedRows; }
    const QVariantList &finishedRows() const { return m_view.finishedRows; }
    QString upcomingTrailing() const;
    QString undatedTrailing() const;
    QString finishedTrailing() const;
    bool noExams() const { return m_noExams; }
    bool finishedExpanded() const { return m_expanded; }
    QString finishedState() const { return m_expanded ? QStringLiteral("已展开") : QStringLiteral("已收起"); }
    const ExamsView &view() const { return m_view; }
    /// How many builds ran (tests tell a repaint from none).
    int builds() const { return m_builds; }

    static QString title() { return QStringLiteral("考试安排"); }
    static QString loadingLabel() { return QStringLiteral("正在加载考试安排"); }
    static QString failureTitle() { return QStringLiteral("考试安排加载失败"); }
    static QString emptyTitle() { return QStringLiteral("暂无考试安排"); }
    static QString emptyMessage() { return QStringLiteral("教务系统发布考试安排后会显示在这里。"); }
    static QString noNextTitle() { return QStringLiteral("近期没有待考科目"); }
    static QString noNextLine() { return QStringLiteral("有新的考试安排时会显示在这里"); }
    static QString upcomingTitle() { return QStringLiteral("接下来"); }
    static QString undatedTitle() { return QStringLiteral("时间待定"); }
    static QString finishedTitle() { return QStringLiteral("已结束"); }
    static QString undatedBadge() { return QStringLiteral("待定"); }

    /// The "已结束" header: folds the finished exams in or out.
    Q_INVOKABLE void toggleFinished();
    /// The detail sheet of row `index` of `section` ("upcoming" for the rows after the next
    /// exam, "undated", "finished"); empty for an unknown one.
    Q_INVOKABLE QVariantMap detail(const QString &section, int index) const;

signals:
    void changed();

private:
    ResourceControllerBase &resourceOf(CampusController &campus) const override;
    Completion loadFrom(CampusController &campus, bool refresh) const override;
    void rebuild() override;
    void adoptCampus(CampusController *campus) override;

    async::TimerHandle m_repaint;
    SignedInMemo<ResourceState<QList<Exam>>> m_memo;
    Shown m_shown = Shown::Loading;
    QString m_failureMessage;
    QString m_staleText;
    ExamsView m_view;
    bool m_noExams = false;
    bool m_expanded = false;
    int m_builds = 0;
};

} // namespace qihe::campus
