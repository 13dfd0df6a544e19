/*
 * Chooses a border from the theme and the focused and error flags, and paints it over the item's
 * bounds. A setter given a new value stores it, schedules a repaint with update() and then emits
 * its signal; paint() works the border out afresh from the stored state.
 */
#include "input_outline.h"

#include <QPainter>

namespace qihe::widgets {

using theme::BorderSide;
using theme::CornerRadii;
using theme::SoftInputBorder;

SoftInputBorder inputBorder(const theme::AppTheme &theme, bool focused, bool error)
{
    constexpr qreal radius = 14;
    constexpr qreal inside = -1;
    // Error is tested before focus, so a field with both keeps the error colour, and focus only
    // makes it stronger and wider.
    if (error) {
        const QColor color = focused ? theme.error() : theme::AppTheme::alpha(theme.error(), 0.7);
        return SoftInputBorder({color, focused ? 1.6 : 1.2, true, inside}, CornerRadii::all(radius));
    }
    if (focused)
        return SoftInputBorder({theme.primary(), 1.6, true, inside}, CornerRadii::all(radius));
    return SoftInputBorder(BorderSide::none(), CornerRadii::all(radius));
}

InputOutline::InputOutline(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void InputOutline::setTheme(theme::AppTheme *theme)
{
    if (m_theme == theme)
        return;
    m_theme = theme;
    update();
    emit themeChanged();
}

void InputOutline::setFocused(bool focused)
{
    if (m_focused == focused)
        return;
    m_focused = focused;
    update();
    emit focusedChanged();
}

void InputOutline::setError(bool error)
{
    if (m_error == error)
        return;
    m_error = error;
    update();
    emit errorChanged();
}

void InputOutline::paint(QPainter *painter)
{
    // The QPointer turns null when the theme is destroyed, and then nothing is drawn.
    if (m_theme)
        inputBorder(*m_theme, m_focused, m_error).paint(*painter, boundingRect());
}

} // namespace qihe::widgets
