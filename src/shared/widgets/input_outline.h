#pragma once

#include "shared/theme/app_theme.h"
#include "shared/theme/soft_input_border.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qihe::widgets {

/// The border of a text input in `theme`: no side at rest (enabled or not), primary 1.6 when
/// focused, error at 0.7 1.2 in error and error 1.6 focused in error; radius 14, inside the edge.
theme::SoftInputBorder inputBorder(const theme::AppTheme &theme, bool focused, bool error);

/// Paints the input border of its state over the whole item (the fill is drawn beneath).
class InputOutline : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(InputOutline)
    Q_PROPERTY(qihe::theme::AppTheme *theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(bool error READ error WRITE setError NOTIFY errorChanged)

public:
    explicit InputOutline(QQuickItem *parent = nullptr);

    theme::AppTheme *theme() const { return m_theme; }
    void setTheme(theme::AppTheme *theme);
    bool focused() const noexcept { return m_focused; }
    void setFocused(bool focused);
    bool error() const noexcept { return m_error; }
    void setError(bool error);

    void paint(QPainter *painter) override;

signals:
    void themeChanged();
    void focusedChanged();
    void errorChanged();

private:
    QPointer<theme::AppTheme> m_theme;
    bool m_focused = false;
    bool m_error = false;
};

} // namespace qihe::widgets
