#pragma once

#include <QUrl>

namespace qihe::auth {

/// The school's help links that the app uses.
class HelpLinks
{
public:
    explicit HelpLinks(QUrl activationUrl)
        : m_activationUrl(std::move(activationUrl))
    { }

    /// The https address of the school's account-activation page.
    const QUrl &activationUrl() const { return m_activationUrl; }

    friend bool operator==(const HelpLinks &, const HelpLinks &) = default;

private:
    QUrl m_activationUrl;
};

} // namespace qihe::auth
