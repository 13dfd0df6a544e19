#pragma once

#include "core/async/clock.h"
#include "core/async/life.h"
#include "core/async/timer_handle.h"
#include "core/async/timer_source.h"
#include "features/campus/application/resource_controller.h"
#include "features/campus/data/campus_repository.h"
#include "features/campus/domain/campus_code.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace qihe::campus {

/// The failure of a payment code that arrived already expired (kind rejected).
inline constexpr char16_t kCampusCodeExpiredMessage[] = u"付款码已过期，请重新获取";

/// The card's payment code (the QR code a cashier scans), held only while it can be used: while
/// the payment-code sheet is showing, the app is in the foreground, and the code has not expired.
/// It is fetched when the sheet appears or the app comes back with the sheet open, fetched again
/// exactly when it expires, and dropped as soon as the sheet closes or the app leaves the
/// foreground. The code is never cached.
///
/// `changed` passes on every change of the code resource. Hiding the sheet, leaving the
/// foreground, a sign-in change and dispose() move the generation on, so a code that arrives
/// afterwards starts no timer (the resource drops it too, having been reset). One refresh runs at
/// a time. No operation fails: every outcome lands in state().
class CampusCodeController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CampusCodeController)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool foreground READ isForeground NOTIFY foregroundChanged)
    Q_PROPERTY(bool hasUsableCode READ hasUsableCode NOTIFY changed)
    Q_PROPERTY(qihe::campus::ResourceControllerBase *resource READ resourceBase CONSTANT)
    Q_PROPERTY(qihe::campus::ResourceControllerBase::Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    // The usable code's fields; empty (false) while there is none.
    Q_PROPERTY(QString qrcode READ qrcode NOTIFY changed)
    Q_PROPERTY(QString balance READ balance NOTIFY changed)
    Q_PROPERTY(QString idSerial READ idSerial NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(bool displayInfo READ displayInfo NOTIFY changed)
    Q_PROPERTY(bool displayBalance READ displayBalance NOTIFY changed)

public:
    CampusCodeController(std::shared_ptr<CampusRepository> repository,
        const async::Clock &clock = async::systemClock(), async::TimerSource &timers = async::systemTimers(),
        QObject *parent = nullptr);
    ~CampusCodeController() override;

    /// The sheet shows (true: fetches a code) or closes (false: drops it).
    Q_INVOKABLE Completion setVisible(bool visible);
    /// The app is resumed (true: fetches a code when the sheet is open) or not (false: drops it).
    Q_INVOKABLE Completion setForeground(bool foreground);
    /// Fetches a new code when the sheet is open and the app in the foreground; a refresh in
    /// flight is returned. Never fails.
    Q_INVOKABLE Completion refresh();

    /// The code to show: present only while the sheet is open, the app is in the foreground and
    /// the code's expiry instant lies ahead.
    std::optional<CampusCode> usableCode() const;
    const ResourceState<CampusCode> &state() const { return m_resource->state(); }
    ResourceController<CampusCode> &resource() { return *m_resource; }
    const ResourceController<CampusCode> &resource() const { return *m_resource; }

    /// Closes the sheet's code after a sign-in change: the sheet has to call setVisible(true)
    /// again to get a code for the new account.
    void resetSession();
    /// Ends the controller: nothing changes or notifies any more.
    void dispose();

    bool isVisible() const { return m_visible; }
    bool isForeground() const { return m_foreground; }
    bool isDisposed() const { return m_life->disposed; }
    bool hasUsableCode() const { return usableCode().has_value(); }
    ResourceControllerBase *resourceBase() const { return m_resource; }
    ResourcePhase phase() const { return m_resource->phase(); }
    QString failureMessage() const { return m_resource->failureMessage(); }
    QString qrcode() const;
    QString balance() const;
    QString idSerial() const;
    QString userName() const;
    bool displayInfo() const;
    bool displayBalance() const;

signals:
    void changed();
    void visibleChanged();
    void foregroundChanged();

private:
    // Outlives the controller in every refresh under way, so one that resumes after the
    // controller is gone stops before touching it.
    using Life = async::Life;
    using LifePtr = async::LifePtr;

    static bool gone(const LifePtr &life, qint64 generation)
    {
        return life->destroyed || life->disposed || life->generation != generation;
    }
    static QCoro::Task<CampusCode> fetchCode(
        std::shared_ptr<CampusRepository> repository, const async::Clock *clock, LifePtr life);
    static QCoro::Task<> awaitLoad(
        CampusCodeController *self, LifePtr life, qint64 generation, Completion load);

    void clear();
    void startExpiryTimer();

    std::shared_ptr<CampusRepository> m_repository;
    const async::Clock &m_clock;
    async::TimerSource &m_timers;
    // A child of this controller: destroyed with it, never before.
    ResourceController<CampusCode> *m_resource;
    bool m_visible = false;
    bool m_foreground = true;
    LifePtr m_life = std::make_shared<Life>();
    async::TimerHandle m_expiryTimer;
    std::optional<Completion> m_refresh;
};

} // namespace qihe::campus
