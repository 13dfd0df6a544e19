#pragma once

#include <QString>

namespace qihe::ops {

/// How long a transient message shows in the message capsule (OpsToast): the service-operations
/// pages and the campus pages that use the capsule alike (their messageRequested signal carries
/// it for the message area).
inline constexpr int kMessageDurationMs = 4000;

/// Opens a link of a service-operations page outside the app: the text is trimmed and parsed
/// leniently, and only an http or https address with a host goes to the platform's link opener
/// (platform::openLink). True when an application took it; false for a refused text and
/// for any failure of the platform. Never throws.
bool openExternalLink(const QString &text);

/// Puts `text` on the system clipboard as plain text. Without a GUI application there is no
/// clipboard and nothing happens.
void copyPlainText(const QString &text);

} // namespace qihe::ops
