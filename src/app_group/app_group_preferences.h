#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qihe::app_group {

/// The key under which the host app keeps the widget's timeline document.
inline constexpr char16_t kWidgetSnapshotKey[] = u"qihe.widget.snapshot";

/// The shared preferences of the app's App Group, where the host app leaves what the widget
/// reads. On the desktop they live in one JSON file (an object of text values) in a folder the
/// host chooses; the file's name comes from the configured App Group alone, never from a
/// caller's text. Every read goes to the file afresh (the widget may run in another process);
/// every write replaces the whole file atomically and leaves it readable by its owner only (a
/// symbolic link at the file's path is replaced by the file, never written through).
/// Any process may have written the file, so it is read as outside input: a file that is not one
/// JSON object, nests deeper than kMaxDepth or is larger than kMaxFileBytes counts as holding no
/// preferences (a write then replaces it). Members keep their order. Use from one thread.
class AppGroupPreferences
{
public:
    /// Deepest nesting kept in the file (the object itself counts as 1).
    static constexpr int kMaxDepth = 256;
    /// Largest file read; the widget's documents are a small fraction of it.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    /// "<generic data location>/qihe-desktop-host".
    static QString defaultFolder();

    /// The preferences of the configured App Group, kept in `folder` (created on the first
    /// write).
    explicit AppGroupPreferences(QString folder = defaultFolder());

    /// The App Group these preferences belong to (the build setting).
    const QString &group() const { return m_group; }
    /// The file that holds them.
    const QString &filePath() const { return m_filePath; }

    /// The file beside the preferences where the desktop host keeps the live activities it runs
    /// (the stand-in for the system's record of them), for the widget host to draw.
    QString liveActivitiesFilePath() const;
    /// Replaces that file with `text` the way the preferences are written. False when it could
    /// not be written (it is then unchanged).
    bool writeLiveActivities(const QByteArray &text) const;

    /// The text stored under `key`; none when the key is absent, its value is not a text, or the
    /// file is missing, unreadable or larger than `maxFileBytes` (a reader whose values are
    /// small refuses a far larger file before reading any of it).
    std::optional<QString> value(const QString &key, qint64 maxFileBytes = kMaxFileBytes) const;

    /// Stores `text` under `key`, keeping every other key. A file that does not hold a JSON
    /// object is replaced. False when the file could not be written (it is then unchanged).
    bool setValue(const QString &key, const QString &text);

    /// Removes `key`, keeping every other key. True when the key is gone afterwards (an absent
    /// key or file needs no write).
    bool remove(const QString &key);

private:
    QString m_folder;
    QString m_group;
    QString m_filePath;
};

} // namespace qihe::app_group
