/*
 * Draws a QR code that hides itself once its expiry is reached. New text is encoded at once in
 * setData(), and paint() turns the kept modules into one filled path. Each repaint asks
 * drawsCode() about the time again, so the timer from watchExpiry() only has to trigger a repaint,
 * not change any state. The expiry and the controller both feed that timer, so changing either one
 * arms it anew.
 */
#include "features/campus/presentation/code/qr_view.h"

#include "core/async/clock.h"
#include "features/campus/application/campus_controller.h"

#include <QPainter>
#include <QPainterPath>

#include <chrono>

namespace qihe::campus {

namespace {

// Each module overlaps its right and lower neighbours by this much, so no hairline shows
// between dark modules at fractional module sizes.
constexpr double kOverlap = 0.4;

async::Instant instantOf(const QDateTime &time)
{
    return async::Instant(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

} // namespace

QrView::QrView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    setOpaquePainting(false);
}

QrView::~QrView() = default;

void QrView::setData(const QString &data)
{
    if (data == m_data)
        return;
    m_data = data;
    QrCode code = QrCode::encode(m_data);
    // Two different texts that cannot be coded both give an empty code, which needs no repaint;
    // dataChanged still goes out because the text changed.
    const bool differs = !(code == m_code);
    m_code = std::move(code);
    if (differs)
        update();
    emit dataChanged();
}

void QrView::setSize(double size)
{
    if (size == m_size)
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
}

void QrView::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void QrView::setExpiresAt(const QDateTime &expiresAt)
{
    if (expiresAt == m_expiresAt)
        return;
    m_expiresAt = expiresAt;
    watchExpiry();
    update();
    emit expiresAtChanged();
}

CampusController *QrView::campus() const
{
    return m_campus;
}

void QrView::setCampus(CampusController *campus)
{
    auto *controller = campus;
    if (controller == m_campus)
        return;
    m_campus = controller;
    watchExpiry();
    update();
    emit campusChanged();
}

bool QrView::drawsCode() const
{
    if (m_code.isEmpty())
        return false;
    if (!m_expiresAt.isValid())
        return true;
    const async::Clock &clock = m_campus ? m_campus->clock() : async::systemClock();
    // Strictly before: at the expiry instant itself nothing is drawn.
    return clock.now() < instantOf(m_expiresAt);
}

void QrView::watchExpiry()
{
    // Cancelled before the early returns, so no timer for a former expiry or controller stays
    // armed.
    m_expiryTimer.cancel();
    if (!m_expiresAt.isValid() || !m_campus)
        return;
    // Clears the drawing at the expiry even when nobody else repaints in time.
    const auto left = instantOf(m_expiresAt) - m_campus->clock().now();
    if (left.count() <= 0)
        return;
    m_expiryTimer = m_campus->timers().singleShot(left, [this] { update(); });
}

void QrView::paint(QPainter *painter)
{
    if (!drawsCode())
        return;
    const int n = m_code.size();
    // Not a division by zero, since drawsCode() has ruled out an empty code. A version 1 code (21
    // modules) at width 210 gets cells of 10, drawn 10.4 wide.
    const double cell = width() / n;
    QPainterPath path;
    // The grown squares overlap; the default odd-even rule would leave holes where two of them
    // meet.
    path.setFillRule(Qt::WindingFill);
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            if (m_code.dark(row, column))
                path.addRect(QRectF(column * cell, row * cell, cell + kOverlap, cell + kOverlap));
        }
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillPath(path, m_color);
}

} // namespace qihe::campus
