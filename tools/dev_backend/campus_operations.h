#pragma once

namespace qihe::dev_backend {

class OperationRegistry;

/// The campus operations for the sample student: profile, timetable with its term calendar, grades,
/// exams, campus-card balance, transactions, payment code and top-up configuration, card top-up
/// orders, and the dormitory electricity (reading, configuration, payment from the card balance),
/// plus the immediate test-control scenario "campus_reset". Every operation needs a live session
/// token in "accessToken", checked through "sessions/current": register the sign-in operations first.
void addCampusOperations(OperationRegistry &registry);

} // namespace qihe::dev_backend
