/*
 * Reads one release object into an immutable record. Unlike the lenient field rules it uses, the
 * reader can fail: a bad build number throws and no record is made, while any other missing or
 * mistyped member becomes an empty text or none.
 */
#include "features/ops/domain/release_artifact.h"

#include "features/ops/domain/format_error.h"
#include "features/ops/domain/json_rules.h"

namespace qihe::ops {

ReleaseArtifact::ReleaseArtifact(Fields fields)
    : m_fields(std::move(fields))
{ }

ReleaseArtifact ReleaseArtifact::fromJson(const Json &object)
{
    Fields f;
    f.id = rules::plainText(rules::member(object, "id"));
    f.platform = rules::plainText(rules::member(object, "platform"));
    f.channel = rules::plainText(rules::member(object, "channel"));
    f.version = rules::plainText(rules::member(object, "version"));
    f.title = rules::plainText(rules::member(object, "title"));
    f.changelog = rules::plainText(rules::member(object, "changelog"));
    f.downloadUrl = rules::plainText(rules::member(object, "downloadUrl"));
    const auto buildNumber = rules::integer(rules::member(object, "buildNumber"));
    // Missing, 0, -3, 12.0 and "12" all throw here; there is no default build number to fall back
    // on when reading.
    if (!buildNumber || *buildNumber <= 0)
        throw FormatError(kInvalidRevisionMessage);
    f.buildNumber = *buildNumber;
    f.mirrorUrl = rules::optionalString(rules::member(object, "mirrorUrl"));
    f.sha256 = rules::optionalString(rules::member(object, "sha256"));
    f.guideUrl = rules::optionalString(rules::member(object, "guideUrl"));
    f.fileSize = rules::integer(rules::member(object, "fileSize"));
    return ReleaseArtifact(std::move(f));
}

} // namespace qihe::ops
