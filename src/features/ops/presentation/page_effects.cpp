/*
 * Carries out the pages' effects outside the app: opening links and filling the clipboard.
 */
#include "features/ops/presentation/page_effects.h"

#include "core/platform/link_opener.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QUrl>

namespace qihe::ops {

bool openExternalLink(const QString &text)
{
    return platform::openLink(text);
}

void copyPlainText(const QString &text)
{
    // The cast gives null both without an application object and for a plain QCoreApplication,
    // neither of which has a clipboard.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QGuiApplication::clipboard()->setText(text);
}

} // namespace qihe::ops
