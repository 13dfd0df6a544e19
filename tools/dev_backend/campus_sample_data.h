#pragma once

#include "backend_json.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <string>
#include <vector>

namespace qihe::dev_backend {

/// One campus-card transaction of the sample student. `cents` is negative for money spent.
struct CardTransactionRecord
{
    QDateTime time; // campus wall-clock time (UTC+8), kept as a UTC-flagged value
    std::string summary;
    std::string merchant;
    qint64 cents = 0;
    int tradeType = 1; // 1 spending, 2 top-up, 3 refund
    std::string journo;
};

/// A dormitory room whose electricity the sample backend knows.
struct DormRoomRecord
{
    std::string query; // what the student types ("6#312")
    std::string buildingName;
    std::string levelName;
    std::string roomName;
    std::string utilityAccount;
    double kilowattHours = 0;
};

/// The sample student's campus data, laid out around `today` (a campus date): the current term
/// began four weeks before this week, so today falls in its fifth week.
class CampusSampleData final
{
public:
    explicit CampusSampleData(QDate today);

    const std::string &term() const { return m_term; }
    QDate firstMonday() const { return m_firstMonday; }

    Json profile() const;
    /// The timetable of the current term with its confirmed calendar.
    Json schedule() const;
    /// Grades of the two terms before the current one; only `term` when it is not empty.
    Json grades(const std::string &term) const;
    /// The exams of `semester` (the current term when empty); none for an unknown term.
    Json exams(const std::string &semester) const;
    /// About fifty card transactions over the last four weeks, newest first.
    std::vector<CardTransactionRecord> transactions() const;
    /// The card's cash balance that matches the transactions.
    static qint64 openingBalanceCents();
    /// The rooms, the student's own first.
    static std::vector<DormRoomRecord> rooms();

    static std::string studentId();
    static std::string studentName();

private:
    QDate m_today;
    QDate m_firstMonday;
    std::string m_term;
    std::string m_termLabel;
};

/// "2024-2025-2" for "2025-2026-1" and "2025-2026-1" for "2025-2026-2".
std::string previousTerm(const std::string &term);

/// "128.45" for 12845; "-3.50" for -350.
std::string moneyText(qint64 cents);

} // namespace qihe::dev_backend
