#pragma once

#include "color_blend.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qihe::theme {

class AppTheme;

/// The theme's own status colours (warning and success), which the tonal scheme lacks. Badges,
/// banners and pills use the container pairs; warning text uses the plain warning colour.
struct StatusColors
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QColor warning MEMBER warning CONSTANT)
    Q_PROPERTY(QColor onWarning MEMBER onWarning CONSTANT)
    Q_PROPERTY(QColor warningContainer MEMBER warningContainer CONSTANT)
    Q_PROPERTY(QColor onWarningContainer MEMBER onWarningContainer CONSTANT)
    Q_PROPERTY(QColor success MEMBER success CONSTANT)
    Q_PROPERTY(QColor successContainer MEMBER successContainer CONSTANT)
    Q_PROPERTY(QColor onSuccessContainer MEMBER onSuccessContainer CONSTANT)

public:
    QColor warning;
    QColor onWarning;
    QColor warningContainer;
    QColor onWarningContainer;
    QColor success;
    QColor successContainer;
    QColor onSuccessContainer;

    static StatusColors lightSet();
    static StatusColors darkSet();

    /// The set of `theme`; without a theme, the built-in set of that brightness.
    static StatusColors of(const AppTheme *theme, bool dark = false);

    /// This set when `other` is absent; otherwise each colour interpolated linearly towards
    /// `other`'s at `t`, channel by channel.
    StatusColors lerp(const std::optional<StatusColors> &other, qreal t) const;

    friend bool operator==(const StatusColors &, const StatusColors &) = default;
};

} // namespace qihe::theme
