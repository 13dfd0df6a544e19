#pragma once

#include "core/platform/link_opener.h"

#include <QList>
#include <QUrl>

namespace qihe::testing {

/// Stands in for the platform's link opener while it lives: installs itself for the whole
/// process, records every address handed to it and answers `answer` (true by default), or throws
/// when `throws` is set. Puts the opener installed before it back when destroyed.
class RecordingLinkOpener final : public platform::LinkOpener
{
public:
    RecordingLinkOpener();
    ~RecordingLinkOpener() override;
    RecordingLinkOpener(const RecordingLinkOpener &) = delete;
    RecordingLinkOpener &operator=(const RecordingLinkOpener &) = delete;

    bool open(const QUrl &url) override;

    bool answer = true;
    bool throws = false;
    /// The addresses the app asked to open, in order (also those answered false).
    QList<QUrl> opened;

private:
    platform::LinkOpener *m_previous;
};

} // namespace qihe::testing
