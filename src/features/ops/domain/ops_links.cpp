/*
 * Supplies the built-in links and overlays them with those the backend sends. fromJson() builds
 * the full set of fallbacks first, then picks the sent link or the fallback for each member
 * separately, so one unusable address does not discard the others.
 */
#include "features/ops/domain/ops_links.h"

#include "features/ops/domain/json_rules.h"

#include <qihe/build_settings.h>

namespace qihe::ops {

namespace {

// The product's own pages. Release builds are expected to point these at the real site.
constexpr char kProductWebsite[] = "https://qihe.example.com/";
constexpr char kProductIosInstallGuide[] = "https://qihe.example.com/ios-install";

// The host setting is joined without a separator, so `path` has to begin with "/".
QString ssoPage(const char *path)
{
    return QStringLiteral("https://") + QString::fromUtf8(build::kSsoHost) + QString::fromUtf8(path);
}

} // namespace

OpsLinks::OpsLinks(Fields fields)
    : m_fields(std::move(fields))
{ }

OpsLinks OpsLinks::fallbacks()
{
    // rules::link() returns a fallback untouched, so these texts must already be https addresses
    // in normal form. The two members not set here stay empty strings.
    Fields f;
    f.officialWebsite = QString::fromUtf8(kProductWebsite);
    f.iosInstallGuide = QString::fromUtf8(kProductIosInstallGuide);
    f.activationUrl = ssoPage("/cas/personal/activeYourAccount?service=");
    f.forgotPasswordUrl = ssoPage("/cas/personal/forgetPassword?service=");
    return OpsLinks(std::move(f));
}

OpsLinks OpsLinks::fromJson(const Json &object)
{
    const OpsLinks fallback = fallbacks();
    Fields f;
    f.officialWebsite = rules::link(rules::member(object, "officialWebsite"), fallback.officialWebsite());
    f.iosInstallGuide = rules::link(rules::member(object, "iosInstallGuide"), fallback.iosInstallGuide());
    f.activationUrl = rules::link(rules::member(object, "activationUrl"), fallback.activationUrl());
    f.forgotPasswordUrl
        = rules::link(rules::member(object, "forgotPasswordUrl"), fallback.forgotPasswordUrl());
    // With an empty fallback, an unusable address here reads as "", so code using these two links
    // has to expect an empty text.
    f.privacyPolicy = rules::link(rules::member(object, "privacyPolicy"), fallback.privacyPolicy());
    f.aboutMore = rules::link(rules::member(object, "aboutMore"), fallback.aboutMore());
    return OpsLinks(std::move(f));
}

} // namespace qihe::ops
