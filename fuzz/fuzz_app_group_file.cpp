// libFuzzer target: the App Group preferences over any file that another process may have left.
// Reading never fails beyond "no value"; a write keeps the file one JSON object in which the
// written value reads back.

#include "app_group_preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using qihe::app_group::AppGroupPreferences;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // In memory where the system offers it: every write syncs the file to its disk.
    static QTemporaryDir folder(QFile::exists(QStringLiteral("/dev/shm"))
            ? QStringLiteral("/dev/shm/fuzz_app_group_file-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/fuzz_app_group_file-XXXXXX"));
    AppGroupPreferences preferences(folder.path());
    QFile file(preferences.filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    const QString key = QStringLiteral("qihe.widget.snapshot");
    (void)preferences.value(key);
    (void)preferences.value(QStringLiteral("a"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(std::min<size_t>(size, 64)));
    if (!preferences.setValue(key, text) || preferences.value(key) != text)
        std::abort();
    if (!preferences.remove(key) || preferences.value(key))
        std::abort();
    return 0;
}
