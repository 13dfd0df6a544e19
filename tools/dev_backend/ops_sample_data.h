#pragma once

#include "backend_json.h"

#include <QDateTime>

#include <optional>
#include <string>
#include <vector>

namespace qihe::dev_backend {

/// One feedback entry the backend keeps with its receipt token.
struct FeedbackRecord
{
    std::string id;
    std::string receiptToken;
    std::string category;
    std::string content;
    std::string status; // "pending", "in_progress", "resolved" or "closed"
    std::string adminReply; // empty while the maintainers have not answered
    QDateTime createdAt; // UTC
    QDateTime updatedAt;
    std::optional<QDateTime> repliedAt;
};

/// The service-operations sample content: announcements, feature switches, configuration, release
/// builds and the feedback history. Times are laid out around `now` (UTC), the backend's start.
class OpsSampleData final
{
public:
    explicit OpsSampleData(QDateTime now);

    /// The maintenance object while nothing is under maintenance.
    static Json maintenanceOff();

    /// Three live announcements (placed "home", "login" and "modal", each also in "center") and one
    /// that ended last week (placed "center" only).
    std::vector<Json> announcements() const;

    /// The feature-switch keys the app consults, in a stable order.
    static const std::vector<std::string> &featureKeys();
    /// Every feature enabled, without a notice.
    static Json features();

    /// The "config" object: links, disclaimer, diagnostics switch and refresh cool-down.
    static Json config();

    /// The release of iOS build `buildNumber` on the stable channel; `version` empty takes the
    /// version the build was (or will be) published as.
    static Json release(
        qint64 buildNumber, const std::string &version, const QDateTime &publishedAt, bool forceUpdate);
    /// The marketing version of `buildNumber` ("1.0.2" for build 9).
    static std::string versionOf(qint64 buildNumber);
    /// When a sample build was published; invalid for builds the sample history does not know.
    static QDateTime publishedAtOf(qint64 buildNumber);

    /// Earlier feedback with fixed receipt tokens, the maintainers' replies on the older ones.
    std::vector<FeedbackRecord> feedback() const;
    /// The receipt tokens of the sample feedback, newest first.
    static std::vector<std::string> sampleReceiptTokens();
    /// The prefix of receipt tokens (the build setting, "qh2f_" by default).
    static std::string receiptPrefix();

private:
    QDateTime m_now;
};

/// `time` (taken as UTC) as ISO-8601 text with a "Z": "2025-03-01T08:00:00Z".
std::string instantText(const QDateTime &time);

} // namespace qihe::dev_backend
