#pragma once

#include "core/text/json.h"

#include <QString>

namespace qihe::ops {

/// The links of the backend's configuration, each an https address in normal form (see
/// rules::link) or its fallback. Only iosInstallGuide is opened by the app's screens today; the
/// others are carried for the backend's contract.
class OpsLinks
{
public:
    struct Fields
    {
        QString officialWebsite;
        QString iosInstallGuide;
        QString activationUrl;
        QString forgotPasswordUrl;
        QString privacyPolicy;
        QString aboutMore;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    explicit OpsLinks(Fields fields);

    /// What the app uses when the backend sends no usable link: the product's web site and iOS
    /// install guide, the school single-sign-on's account-activation and forgotten-password pages
    /// (both ending in "?service="), and "" for the privacy policy and the about page.
    static OpsLinks fallbacks();

    /// Reads the "links" object: each of the six members by the link rule with its fallback
    /// (anything but an object reads as an empty one). "feedbackGroup" is not kept.
    static OpsLinks fromJson(const Json &object);

    const QString &officialWebsite() const { return m_fields.officialWebsite; }
    /// Opened by the update screens when a release names no guide of its own.
    const QString &iosInstallGuide() const { return m_fields.iosInstallGuide; }
    const QString &activationUrl() const { return m_fields.activationUrl; }
    const QString &forgotPasswordUrl() const { return m_fields.forgotPasswordUrl; }
    const QString &privacyPolicy() const { return m_fields.privacyPolicy; }
    const QString &aboutMore() const { return m_fields.aboutMore; }

    friend bool operator==(const OpsLinks &, const OpsLinks &) = default;

private:
    Fields m_fields;
};

} // namespace qihe::ops
