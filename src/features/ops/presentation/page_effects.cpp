#include "features/ops/presentation/page_effects.h"

#include "core/platform/link_opener.h"
#include "core/text/white_space.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QUrl>

namespace qihe::ops {

bool openExternalLink(const QString &text)
{
    const QString link = text::trimmed(text);
    if (link.isEmpty())
        return false;
    return platform::launchExternalUrl(QUrl(link, QUrl::TolerantMode));
}

void copyPlainText(const QString &text)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QGuiApplication::clipboard()->setText(text);
}

} // namespace qihe::ops
