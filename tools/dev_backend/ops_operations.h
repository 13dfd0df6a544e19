#pragma once

namespace qihe::dev_backend {

class OperationRegistry;

/// The service operations: the app's bootstrap (maintenance, update decision, announcements,
/// feature switches, configuration), the update check, the announcement list, anonymous feedback
/// with its receipts, and error reports. None of them needs a session: the app calls them before
/// sign-in too. Adds the immediate test-control scenarios "ops_maintenance", "ops_update",
/// "ops_feature", "ops_announcements", "ops_announcements_reset", "ops_config",
/// "ops_feedback_reply", "ops_stats" and "ops_reset". Everything is kept in memory.
void addOpsOperations(OperationRegistry &registry);

} // namespace qihe::dev_backend
