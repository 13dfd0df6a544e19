#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qihe::widgets {

/// One icon of the kit, on a 24-point grid in SVG path syntax: `stroke` is drawn as a round-capped
/// line, `fill` (empty for a line icon) is filled even-odd beneath it, so a closed sub-path inside
/// another one cuts a hole (the filled forms of the navigation bar's selected tabs).
struct AppIconDrawing
{
    QStringView stroke;
    QStringView fill;
};

/// The drawing of the kit icon `name`; none for a name the kit does not draw.
std::optional<AppIconDrawing> appIconDrawing(QStringView name);

/// Every name the kit draws, in the table's order.
QStringList appIconNames();

/// The kit's icon table for QML: AppIcon draws by it, and pages ask whether a name is drawn.
class AppIcons final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(AppIcons)

public:
    explicit AppIcons(QObject *parent = nullptr);

    /// Whether the kit draws `name`.
    Q_INVOKABLE static bool has(const QString &name);
    /// The line part of `name`; empty for a name the kit does not draw.
    Q_INVOKABLE static QString stroke(const QString &name);
    /// The filled part of `name`; empty for a line icon and for a name the kit does not draw.
    Q_INVOKABLE static QString fill(const QString &name);
};

} // namespace qihe::widgets
