#include "app_group_preferences.h"

#include <qihe/build_settings.h>

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <unistd.h>

namespace qihe::app_group {

namespace {

// One top-level member of the file: its name, and its value as the JSON text the file holds.
// Values are never decoded beyond what a read asks for, so a member that some other writer left
// (however large or deep) costs one linear scan and is written back as it was.
struct Member
{
    std::string name;
    std::string value;
};
using Members = std::vector<Member>;

bool isJsonBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isJsonBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isJsonBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The members of a text that is one JSON object, in order; a name given twice keeps its first
// place and takes its last value. None for any other text, or one nested deeper than kMaxDepth.
std::optional<Members> membersOf(std::string_view text)
{
    // nlohmann's acceptor keeps its state on the heap, so any depth is safe to check; after it
    // the scan below may rely on the text being well formed.
    if (!nlohmann::json::accept(text))
        return std::nullopt;
    text = trimmed(text);
    if (text.empty() || text.front() != '{')
        return std::nullopt;

    Members members;
    std::unordered_map<std::string, std::size_t> places;
    int depth = 0;
    bool expectName = true;
    std::string name;
    std::size_t valueStart = std::string_view::npos;
    const auto keep = [&](std::size_t end) {
        if (valueStart == std::string_view::npos)
            return; // "{}"
        std::string value(trimmed(text.substr(valueStart, end - valueStart)));
        if (const auto place = places.find(name); place != places.end()) {
            members[place->second].value = std::move(value);
        } else {
            places.emplace(name, members.size());
            members.push_back(Member {std::move(name), std::move(value)});
        }
        valueStart = std::string_view::npos;
        expectName = true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t start = i;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\')
                    ++i;
            }
            if (i >= text.size())
                return std::nullopt;
            if (depth == 1 && expectName)
                name = nlohmann::json::parse(text.substr(start, i - start + 1)).get<std::string>();
        } else if (c == '{' || c == '[') {
            if (++depth > AppGroupPreferences::kMaxDepth)
                return std::nullopt;
        } else if (c == '}' || c == ']') {
            if (depth == 1)
                keep(i);
            // nlohmann's reader takes a NUL byte for the end of the text, as the app's readers
            // always have: whatever follows the object is not looked at.
            if (--depth == 0)
                break;
        } else if (depth == 1 && c == ':') {
            expectName = false;
            valueStart = i + 1;
        } else if (depth == 1 && c == ',') {
            keep(i);
        }
    }
    return members;
}

std::string jsonText(const std::string &text)
{
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The stored members; an absent, unreadable, oversized or foreign file counts as no preferences
// at all, and the next write replaces it.
Members readMembers(const QString &path, qint64 maxBytes = AppGroupPreferences::kMaxFileBytes)
{
    maxBytes = std::min(maxBytes, AppGroupPreferences::kMaxFileBytes);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return {};
    // The size is checked first so that a huge file is never read; one that grew since counts too.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return {};
    return membersOf(std::string_view(bytes.constData(), std::size_t(bytes.size()))).value_or(Members {});
}

// Replaces the file at `path` in `folder` with `text`, atomically, readable by its owner only.
// The new text goes to a file of its own beside the path, which is then renamed over the path:
// whatever stood there (a symbolic link included) is replaced itself, and nothing a link points
// at is ever written. (QSaveFile would follow such a link and replace its target.)
bool writeText(const QString &folder, const QString &path, std::string_view text)
{
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return false;
        // Only a folder we made ourselves is narrowed; a chosen existing one stays as it is.
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    // The new file replaces the old one by a rename, so its own mode is the one that counts.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush()
        || ::fsync(file.handle()) != 0)
        return false;
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

bool writeMembers(const QString &folder, const QString &path, const Members &members)
{
    std::string text = "{";
    for (const Member &member : members) {
        if (text.size() > 1)
            text += ',';
        text += jsonText(member.name);
        text += ':';
        text += member.value;
    }
    text += '}';
    return writeText(folder, path, text);
}

Members::iterator find(Members &members, const std::string &name)
{
    return std::find_if(
        members.begin(), members.end(), [&name](const Member &member) { return member.name == name; });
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

QString AppGroupPreferences::liveActivitiesFilePath() const
{
    return QDir(m_folder).filePath(
        QString::fromLatin1(QUrl::toPercentEncoding(m_group)) + QStringLiteral(".live-activities.json"));
}

bool AppGroupPreferences::writeLiveActivities(const QByteArray &text) const
{
    return writeText(m_folder, liveActivitiesFilePath(), std::string_view(text.constData(), std::size_t(text.size())));
}

std::optional<QString> AppGroupPreferences::value(const QString &key, qint64 maxFileBytes) const
{
    Members members = readMembers(m_filePath, maxFileBytes);
    const auto it = find(members, key.toStdString());
    if (it == members.end() || it->value.empty() || it->value.front() != '"')
        return std::nullopt;
    return QString::fromStdString(nlohmann::json::parse(it->value).get<std::string>());
}

bool AppGroupPreferences::setValue(const QString &key, const QString &text)
{
    Members members = readMembers(m_filePath);
    const std::string name = key.toStdString();
    if (const auto it = find(members, name); it != members.end())
        it->value = jsonText(text.toStdString());
    else
        members.push_back(Member {name, jsonText(text.toStdString())});
    return writeMembers(m_folder, m_filePath, members);
}

bool AppGroupPreferences::remove(const QString &key)
{
    Members members = readMembers(m_filePath);
    const auto it = find(members, key.toStdString());
    if (it == members.end())
        return true;
    members.erase(it);
    return writeMembers(m_folder, m_filePath, members);
}

} // namespace qihe::app_group
