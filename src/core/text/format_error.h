#pragma once

#include <QString>
#include <QStringView>

#include <stdexcept>
#include <string>

namespace qihe::text {

/// A value read from outside (a reply, a stored record) that breaks a rule its reader insists on.
/// The whole reader call fails with it; its text is either the app's own message for the breach
/// ("无效的版本或修订号") or a note naming it for the layer that turns it into the call's failure.
class FormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    explicit FormatError(QStringView message)
        : std::runtime_error(message.toUtf8().toStdString())
    { }

    /// The text as given; may be empty.
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace qihe::text
