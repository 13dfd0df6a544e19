/*
 * Presents a payment code that the campus code controller owns. The code getters work from the
 * controller's state and the clock at the moment of reading, and the shared `changed` signal makes
 * bindings read them again. start() joins the sources: the code controller leads to onCode(), the
 * payment watch to onPaid(), and the app lifecycle pauses the watch. The campus and lifecycle must
 * be set before start(), because the setters ignore later values. dispose() takes effect once, and
 * code() returns none from then on.
 */
#include "features/campus/presentation/code/campus_code_sheet_model.h"

#include "core/platform/app_lifecycle.h"
#include "features/campus/application/campus_code_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/presentation/code/qr_code.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qihe::campus {

namespace {

using namespace std::chrono_literals;

constexpr auto kRepaintEvery = 1s;

QDateTime timeOf(async::Instant instant)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count(), Qt::UTC);
}

} // namespace

CampusCodeSheetModel::CampusCodeSheetModel(QObject *parent)
    : QObject(parent)
{
}

CampusCodeSheetModel::~CampusCodeSheetModel()
{
    dispose();
}

CampusController *CampusCodeSheetModel::campus() const
{
    return m_campus;
}

void CampusCodeSheetModel::setCampus(CampusController *campus)
{
    auto *controller = campus;
    if (controller == m_campus || m_started)
        return;
    m_campus = controller;
    emit setupChanged();
    emit changed();
}

platform::AppLifecycle *CampusCodeSheetModel::lifecycle() const
{
    return m_lifecycle;
}

void CampusCodeSheetModel::setLifecycle(platform::AppLifecycle *lifecycle)
{
    auto *platformLifecycle = lifecycle;
    if (platformLifecycle == m_lifecycle || m_started)
        return;
    m_lifecycle = platformLifecycle;
    emit setupChanged();
}

double CampusCodeSheetModel::sidePadding(double width)
{
    return width < kWideFrom ? 16 : 24;
}

double CampusCodeSheetModel::qrSide(double width)
{
    // A width of 320 leaves 320 - 32 - 24 = 264 and is capped at 196; 240 leaves 184; 40 would
    // leave -16, so the floor makes it 0.
    return std::max(0.0, std::min(kLargestSide, width - 2 * sidePadding(width) - 2 * kTileMargin));
}

CampusCodeController *CampusCodeSheetModel::codes() const
{
    // Null before a campus is set and once it is disposed or destroyed, so callers test the result
    // before use.
    return m_campus && !m_campus->isDisposed() ? &m_campus->campusCode() : nullptr;
}

std::optional<CampusCode> CampusCodeSheetModel::code() const
{
    CampusCodeController *controller = codes();
    if (!controller || m_disposed)
        return std::nullopt;
    return controller->usableCode();
}

QString CampusCodeSheetModel::headerLine() const
{
    if (paid())
        return QString::fromUtf16(kPaymentDone);
    if (const auto current = code(); current && current->displayInfo()) {
        QStringList parts;
        if (!current->userName().isEmpty())
            parts.append(current->userName());
        if (!current->idSerial().isEmpty())
            parts.append(current->idSerial());
        if (!parts.isEmpty())
            return parts.join(QString::fromUtf16(kInfoSeparator));
    }
    return QString::fromUtf16(kShowToCashier);
}

CampusCodeSheetModel::Status CampusCodeSheetModel::status() const
{
    // A usable code wins over a failure, so a failed refresh does not take away a code that can
    // still be scanned.
    if (hasCode())
        return Status::Ready;
    return failureMessage().isEmpty() ? Status::Loading : Status::Failure;
}

QString CampusCodeSheetModel::statusKey() const
{
    switch (status()) {
    case Status::Loading:
        return QStringLiteral("loading");
    case Status::Failure:
        return QStringLiteral("failure");
    case Status::Ready:
        break;
    }
    return QStringLiteral("ready");
}

QString CampusCodeSheetModel::failureMessage() const
{
    CampusCodeController *controller = codes();
    if (!controller || m_disposed || hasCode())
        return {};
    const auto &state = controller->state();
    // A load under way hides the failure before it, which turns the status back to Loading during
    // a retry.
    if (state.phase == ResourcePhase::loading || !state.failure)
        return {};
    return state.failure->message();
}

int CampusCodeSheetModel::secondsLeft() const
{
    const auto current = code();
    if (!current)
        return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        current->expiresAt() - m_campus->clock().now());
    // Rounds up, so 1,200 ms left reads as 2 and 0 appears only when no time is left. A code
    // implies a live campus, which is why m_campus needs no test of its own here.
    return std::max(0, int(std::ceil(double(left.count()) / 1000.0)));
}

QString CampusCodeSheetModel::countdownText() const
{
    const auto current = code();
    if (!current)
        return {};
    QString text = QString::number(secondsLeft()) + QString::fromUtf16(kRefreshesIn);
    if (current->displayBalance() && !current->balance().isEmpty())
        text += QString::fromUtf16(kInfoSeparator) + QString::fromUtf16(kBalancePrefix) + current->balance();
    return text;
}

QString CampusCodeSheetModel::payload() const
{
    const auto current = code();
    return current ? current->qrcode() : QString();
}

bool CampusCodeSheetModel::drawsCode() const
{
    const QString text = payload();
    if (text.isEmpty())
        return false;
    // The one-second repaint makes bindings read this again, so the encoder runs only when the
    // payload differs from the last one tried. The empty initial m_checkedPayload cannot match,
    // since empty text has already returned.
    if (text != m_checkedPayload) {
        m_checkedPayload = text;
        m_payloadEncodes = !QrCode::encode(text).isEmpty();
    }
    return m_payloadEncodes;
}

QDateTime CampusCodeSheetModel::expiresAt() const
{
    const auto current = code();
    return current ? timeOf(current->expiresAt()) : QDateTime();
}

bool CampusCodeSheetModel::paid() const
{
    return m_watch && m_watch->detected().has_value();
}

double CampusCodeSheetModel::paidAmount() const
{
    return paid() ? m_watch->detected()->amount() : 0;
}

double CampusCodeSheetModel::paidBalance() const
{
    return paid() ? m_watch->detected()->balance() : 0;
}

QString CampusCodeSheetModel::paidMerchant() const
{
    return paid() ? m_watch->detected()->merchant() : QString();
}

// The connections come before setVisible(true) so that a change it sets off is heard, and the
// closing onCode() picks up a code the controller already holds. Without a live controller nothing
// is marked as started, so a later call can still succeed.
void CampusCodeSheetModel::start()
{
    CampusCodeController *controller = codes();
    if (m_started || m_disposed || !controller)
        return;
    m_started = true;
    m_connections.append(connect(controller, &CampusCodeController::changed, this, [this] { onCode(); }));
    m_watch = std::make_unique<PaymentWatch>(m_campus.data());
    m_connections.append(connect(m_watch.get(), &PaymentWatch::changed, this, [this] { onPaid(); }));
    if (m_lifecycle) {
        m_connections.append(connect(m_lifecycle, &platform::AppLifecycle::stateChanged, this,
            [this](Qt::ApplicationState state) { onLifecycle(state); }));
    }
    // Tests m_lastCode rather than code(): at expiry code() is already none, and the bindings
    // still need a signal to drop the expired code.
    m_repaint = m_campus->timers().repeating(kRepaintEvery, [this] {
        if (m_lastCode)
            emit changed();
    });
    (void)controller->setVisible(true);
    m_watch->start();
    onCode();
}

void CampusCodeSheetModel::refresh()
{
    if (CampusCodeController *controller = codes(); controller && m_started && !m_disposed)
        (void)controller->refresh();
}

void CampusCodeSheetModel::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_watch)
        m_watch->dispose();
    m_repaint.cancel();
    m_lastCode.reset();
    CampusCodeController *controller = codes();
    if (!m_started || !controller)
        return;
    // Let go of the code a turn later, once the sheet has stopped listening.
    QPointer<CampusCodeController> later(controller);
    // The call is queued on the controller and captures nothing of this model, which may be in its
    // destructor. The guarded pointer covers a controller that goes before the call runs.
    QMetaObject::invokeMethod(
        controller,
        [later] {
            if (later && !later->isDisposed())
                (void)later->setVisible(false);
        },
        Qt::QueuedConnection);
}

void CampusCodeSheetModel::onCode()
{
    const std::optional<CampusCode> current = code();
    // The ring restarts only for a different code, so other controller changes, such as a load
    // starting, leave its animation alone. A code with 45 s left runs from 1 to 0 over 45,000 ms;
    // the clamp turns an expired code into 0 and keeps a distant expiry within int.
    if (current != m_lastCode) {
        m_lastCode = current;
        ++m_ringRevision;
        if (current) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                current->expiresAt() - m_campus->clock().now());
            m_ringStart = 1;
            m_ringLength = int(std::clamp<qint64>(left.count(), 0, std::numeric_limits<int>::max()));
        } else {
            m_ringStart = 0;
            m_ringLength = 0;
        }
    }
    emit changed();
}

void CampusCodeSheetModel::onPaid()
{
    if (paid()) {
        // Once paid, the code is no longer needed, so the controller is told it is off screen
        // before the sheet goes. The watch signals again when it finds the merchant, which repeats
        // this call.
        if (CampusCodeController *controller = codes())
            (void)controller->setVisible(false);
    }
    emit changed();
}

void CampusCodeSheetModel::onLifecycle(Qt::ApplicationState state)
{
    // Any state but active pauses the watch, including a window that is merely inactive.
    if (m_watch)
        m_watch->setPaused(state != Qt::ApplicationActive);
}

} // namespace qihe::campus
