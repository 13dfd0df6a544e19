#include "app_group_preferences.h"

#include "core/text/json.h"

#include <qihe/build_settings.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <string>

namespace qihe::desktop_host {

namespace {

// The stored object; an absent, unreadable or foreign file, or one nested too deeply to be
// written back, counts as no preferences at all, and the next write replaces it.
Json readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Json::object();
    const QByteArray bytes = file.readAll();
    std::optional<Json> object = parseJsonOrNone(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!object || !object->is_object())
        return Json::object();
    return std::move(*object);
}

bool writeObject(const QString &folder, const QString &path, const Json &object)
{
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return false;
        // Only a folder we made ourselves is narrowed; a chosen existing one stays as it is.
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const std::string text = compactJson(object);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The new file replaces the old one by a rename, so its own mode is the one that counts.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

QString AppGroupPreferences::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/qihe-desktop-host");
}

AppGroupPreferences::AppGroupPreferences(QString folder)
    : m_folder(std::move(folder))
    , m_group(QString::fromUtf8(build::kAppGroup))
    // Percent-encoding keeps path separators out of the file name and the suffix keeps it from
    // being "." or "..", whatever the group's spelling.
    , m_filePath(QDir(m_folder).filePath(
          QString::fromLatin1(QUrl::toPercentEncoding(m_group)) + QStringLiteral(".json")))
{ }

std::optional<QString> AppGroupPreferences::value(const QString &key) const
{
    const Json object = readObject(m_filePath);
    const auto it = object.find(toUtf8(key));
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return fromUtf8(it->get<std::string>());
}

bool AppGroupPreferences::setValue(const QString &key, const QString &text)
{
    Json object = readObject(m_filePath);
    object[toUtf8(key)] = toUtf8(text);
    return writeObject(m_folder, m_filePath, object);
}

bool AppGroupPreferences::remove(const QString &key)
{
    Json object = readObject(m_filePath);
    if (object.erase(toUtf8(key)) == 0)
        return true;
    return writeObject(m_folder, m_filePath, object);
}

} // namespace qihe::desktop_host
