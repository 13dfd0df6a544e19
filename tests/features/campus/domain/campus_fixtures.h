#pragma once

#include "core/text/json.h"

#include <QFile>
#include <QString>
#include <QTest>

// Sample backend replies under tests/data/campus, and small edits of them.
namespace qihe::campus::fixtures {

inline Json load(const char *name)
{
    QFile file(QStringLiteral(QIHE_TEST_DATA "/campus/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return Json::parse(file.readAll().toStdString());
}

/// `base` with a JSON merge patch applied: members of `patch` replace or add members, a null
/// removes one, lists are replaced whole.
inline Json patched(Json base, const QString &patch)
{
    base.merge_patch(Json::parse(patch.toStdString()));
    return base;
}

} // namespace qihe::campus::fixtures
