/*
 * Logs each address before throwing or answering, so failed opens count too; nested instances must
 * end in reverse order, since each restores its predecessor.
 */
#include "support/recording_link_opener.h"

#include <stdexcept>

namespace qihe::testing {

RecordingLinkOpener::RecordingLinkOpener()
    : m_previous(platform::installLinkOpener(this))
{ }

RecordingLinkOpener::~RecordingLinkOpener()
{
    platform::installLinkOpener(m_previous);
}

bool RecordingLinkOpener::open(const QUrl &url)
{
    opened.append(url);
    if (throws)
        throw std::runtime_error("no application for the address");
    return answer;
}

} // namespace qihe::testing
