#pragma once

#include "core/text/json.h"

#include <QString>

#include <optional>

namespace qihe::ops {

/// One release build that the backend offers. An immutable value.
class ReleaseArtifact
{
public:
    struct Fields
    {
        QString id;
        /// "ios" for the builds this app accepts (checked by the repository, not here).
        QString platform;
        /// "stable" for the builds this app accepts.
        QString channel;
        /// Shown as "v" + version.
        QString version;
        QString title;
        QString changelog;
        /// The package address as sent, not checked.
        QString downloadUrl;
        /// Above 0 for every release that fromJson() reads.
        qint64 buildNumber = 1;
        std::optional<QString> mirrorUrl;
        std::optional<QString> sha256;
        std::optional<QString> guideUrl;
        /// In bytes; screens show it only when above 0.
        std::optional<qint64> fileSize;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    /// Takes the fields as given; fromJson() is the checked way in.
    explicit ReleaseArtifact(Fields fields);

    /// Reads one release object: texts as sent; "buildNumber" an integer above 0, else
    /// FormatError "无效的版本或修订号"; "mirrorUrl", "sha256" and "guideUrl" non-empty texts or
    /// none; "fileSize" an integer (any sign) or none. "forceUpdate", "sourceCommit" and
    /// "publishedAt" are not kept.
    static ReleaseArtifact fromJson(const Json &object);

    const QString &id() const { return m_fields.id; }
    const QString &platform() const { return m_fields.platform; }
    const QString &channel() const { return m_fields.channel; }
    const QString &version() const { return m_fields.version; }
    const QString &title() const { return m_fields.title; }
    const QString &changelog() const { return m_fields.changelog; }
    const QString &downloadUrl() const { return m_fields.downloadUrl; }
    qint64 buildNumber() const { return m_fields.buildNumber; }
    const std::optional<QString> &mirrorUrl() const { return m_fields.mirrorUrl; }
    const std::optional<QString> &sha256() const { return m_fields.sha256; }
    const std::optional<QString> &guideUrl() const { return m_fields.guideUrl; }
    const std::optional<qint64> &fileSize() const { return m_fields.fileSize; }

    friend bool operator==(const ReleaseArtifact &, const ReleaseArtifact &) = default;

private:
    Fields m_fields;
};

} // namespace qihe::ops
