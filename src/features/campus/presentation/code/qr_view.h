#pragma once

#include "core/async/timer_handle.h"
#include "features/campus/presentation/code/qr_code.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("features/campus/application/campus_controller.h")

namespace qihe::campus {

class CampusController;

/// A QR code drawn as a `size` × `size` square: every dark module a square of side width / n,
/// grown by 0.4 to the right and down so neighbours join without seams, all in one path filled
/// once in `color` with anti-aliasing off. Light modules and the quiet zone are not drawn (the
/// tile behind is white). Each new `data` is encoded afresh; it is never an image address, so
/// nothing keeps a copy of the code.
///
/// With `expiresAt` set the view checks the time itself, on the clock of `campus` (the
/// CampusController; the system clock without one): at and after that instant it draws nothing,
/// whatever its owner still holds. `encoded` is false when there is nothing to draw (no text, or
/// a text that cannot be coded whole), so the owner shows its placeholder.
class QrView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(QrView)
    Q_PROPERTY(QString data READ data WRITE setData NOTIFY dataChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QDateTime expiresAt READ expiresAt WRITE setExpiresAt NOTIFY expiresAtChanged)
    Q_PROPERTY(qihe::campus::CampusController *campus READ campus WRITE setCampus NOTIFY campusChanged)
    Q_PROPERTY(bool encoded READ encoded NOTIFY dataChanged)

public:
    explicit QrView(QQuickItem *parent = nullptr);
    ~QrView() override;

    const QString &data() const noexcept { return m_data; }
    void setData(const QString &data);
    double size() const noexcept { return m_size; }
    void setSize(double size);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QDateTime expiresAt() const { return m_expiresAt; }
    void setExpiresAt(const QDateTime &expiresAt);
    CampusController *campus() const;
    void setCampus(CampusController *campus);
    bool encoded() const noexcept { return !m_code.isEmpty(); }

    const QrCode &code() const noexcept { return m_code; }
    /// The code would be drawn now: it is encoded and its expiry, if any, lies ahead.
    bool drawsCode() const;

    void paint(QPainter *painter) override;

signals:
    void dataChanged();
    void sizeChanged();
    void colorChanged();
    void expiresAtChanged();
    void campusChanged();

private:
    void watchExpiry();

    QString m_data;
    QrCode m_code;
    double m_size = 0;
    QColor m_color = QColor(0x15, 0x17, 0x1C);
    QDateTime m_expiresAt;
    QPointer<CampusController> m_campus;
    async::TimerHandle m_expiryTimer;
};

} // namespace qihe::campus
