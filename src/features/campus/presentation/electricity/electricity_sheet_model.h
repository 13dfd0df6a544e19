#pragma once

#include "core/async/life.h"
#include "features/campus/application/resource_controller.h"
#include "features/campus/domain/electricity_account.h"
#include "features/campus/presentation/parts/signed_in_memo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("features/campus/application/campus_controller.h")
Q_MOC_INCLUDE("features/ops/application/ops_controller.h")
Q_MOC_INCLUDE("features/auth/application/auth_controller.h")

namespace qihe::auth {
class AuthController;
}
namespace qihe::ops {
class OpsController;
}

namespace qihe::campus {

class CampusController;

/// The dormitory electricity sheet ("宿舍电费"): one top sheet whose view is the reading, the
/// room entry or the electricity payment. The first visit asks for the room; later visits show
/// the remaining electricity, warn when it runs low and lead to the payment. It stores nothing
/// and calls no backend itself: it drives the campus controller's reading and room, which saves
/// the room when its reading arrives.
///
///     ElectricitySheetModel { campus: …; auth: …; ops: … }   // then start() after the first frame
///
/// Rebuilt whenever the sign-in, the reading, the room notice or the service operations change;
/// while not signed in (the hand-over of a sign-out) it keeps showing the last signed-in reading.
/// Every property but the three controllers notifies through `changed`.
class ElectricitySheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ElectricitySheetModel)
    // Not final: QML makes it through a subclass of its own.
    /// The CampusController, the AuthController and the OpsController (optional: without it
    /// the payment counts as switched on).
    Q_PROPERTY(qihe::campus::CampusController *campus READ campus WRITE setCampus NOTIFY setupChanged REQUIRED)
    Q_PROPERTY(qihe::auth::AuthController *auth READ auth WRITE setAuth NOTIFY setupChanged REQUIRED)
    Q_PROPERTY(qihe::ops::OpsController *ops READ ops WRITE setOps NOTIFY setupChanged)

    Q_PROPERTY(View view READ view NOTIFY changed)
    /// +1 forward, -1 back: the direction of the last view change.
    Q_PROPERTY(int direction READ direction NOTIFY changed)

    // The reading view.
    Q_PROPERTY(QString title READ title CONSTANT)
    // The sheet's fixed texts.
    Q_PROPERTY(QString remainingLabel READ remainingLabel CONSTANT)
    Q_PROPERTY(QString rechargeLabel READ rechargeLabel CONSTANT)
    Q_PROPERTY(QString changeRoomLabel READ changeRoomLabel CONSTANT)
    /// Read out for the skeleton and the refreshing spinner.
    Q_PROPERTY(QString loadingLabel READ loadingLabel CONSTANT)
    Q_PROPERTY(QString refreshingLabel READ refreshingLabel CONSTANT)
    Q_PROPERTY(QString lowLabel READ lowLabel CONSTANT)
    Q_PROPERTY(QString roomLead READ roomLead CONSTANT)
    Q_PROPERTY(Reading reading READ reading NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    /// The panel's title: building and room names joined by " · ", or the room's query.
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    /// The figure as a number (valid only with hasValue) and as sent.
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY changed)
    Q_PROPERTY(double value READ value NOTIFY changed)
    Q_PROPERTY(QString valueText READ valueText NOTIFY changed)
    /// " " followed by the unit.
    Q_PROPERTY(QString unitSuffix READ unitSuffix NOTIFY changed)
    /// The reading is a number below 10.
    Q_PROPERTY(bool low READ low NOTIFY changed)
    /// "更新于 … · 电量刷新失败" while older data stays after a failed refresh; else empty.
    Q_PROPERTY(QString staleText READ staleText NOTIFY changed)
    /// The campus controller's warning that the room was not saved; else empty.
    Q_PROPERTY(QString roomNotice READ roomNotice NOTIFY changed)

    // The room view.
    /// "设置宿舍" before any room, else "更换宿舍".
    Q_PROPERTY(QString roomTitle READ roomTitle NOTIFY changed)
    /// The room view has a way back to the reading (a current room exists).
    Q_PROPERTY(bool roomBack READ roomBack NOTIFY changed)
    /// The current room, the keypad's starting text.
    Q_PROPERTY(QString currentRoom READ currentRoom NOTIFY changed)

    // The recharge view.
    /// The room the payment is for: the reading's query, else the current room.
    Q_PROPERTY(QString rechargeRoom READ rechargeRoom NOTIFY changed)

public:
    enum class View { Reading, Room, Recharge };
    Q_ENUM(View)
    enum class Reading { Skeleton, Failure, Data };
    Q_ENUM(Reading)

    /// Below this many units the reading counts as low.
    static constexpr double kLowMark = 10;

    explicit ElectricitySheetModel(QObject *parent = nullptr);
    ~ElectricitySheetModel() override;

    CampusController *campus() const;
    void setCampus(CampusController *campus);
    auth::AuthController *auth() const;
    void setAuth(auth::AuthController *auth);
    ops::OpsController *ops() const;
    void setOps(ops::OpsController *ops);

    View view() const noexcept { return m_view; }
    int direction() const noexcept { return m_direction; }
    static QString title();
    static QString remainingLabel();
    static QString rechargeLabel();
    static QString changeRoomLabel();
    static QString loadingLabel();
    static QString refreshingLabel();
    static QString lowLabel();
    static QString roomLead();
    Reading reading() const noexcept { return m_reading; }
    const QString &failureMessage() const noexcept { return m_failureMessage; }
    const QString &panelTitle() const noexcept { return m_panelTitle; }
    bool refreshing() const noexcept { return m_refreshing; }
    bool hasValue() const noexcept { return m_hasValue; }
    double value() const noexcept { return m_value; }
    const QString &valueText() const noexcept { return m_valueText; }
    const QString &unitSuffix() const noexcept { return m_unitSuffix; }
    bool low() const noexcept { return m_low; }
    const QString &staleText() const noexcept { return m_staleText; }
    const QString &roomNotice() const noexcept { return m_roomNotice; }
    QString roomTitle() const;
    bool roomBack() const;
    QString currentRoom() const;
    QString rechargeRoom() const;

    /// The panel's title for a room.
    static QString panelTitleOf(const DormRoom &room);

    /// After the first frame: reads the pending payment's journal, waits for the saved room,
    /// shows the reading when a room is known and the student has not submitted one, and loads
    /// the current room's reading (not forced). Once per model.
    Q_INVOKABLE void start();
    /// Shows `view`, the transition running in `direction` (+1 forward, -1 back).
    Q_INVOKABLE void go(View view, int direction = 1);
    /// "更换宿舍" on the reading.
    Q_INVOKABLE void changeRoom() { go(View::Room); }
    /// Back from the room entry or the payment to the reading (no load).
    Q_INVOKABLE void back() { go(View::Reading, -1); }
    /// The keypad's valid room: the reading, then its load (forced); the campus controller
    /// makes it the current room and saves it when the reading arrives.
    Q_INVOKABLE void submitRoom(const QString &room);
    /// The failure's "重试": the current room's reading again (forced); nothing without a room.
    Q_INVOKABLE void retry();
    /// "充值电费": the payment while its switch is on or a payment waits to be resumed or
    /// checked, decided once the payment journal has been read; else messageRequested() with
    /// the switch's notice.
    Q_INVOKABLE void recharge();

signals:
    void setupChanged();
    void changed();
    /// A message for `durationMs`, shown above the sheet.
    void messageRequested(const QString &text, int durationMs);

private:
    void follow();
    void rebuild();
    void decideRecharge();

    QPointer<CampusController> m_campus;
    QPointer<auth::AuthController> m_auth;
    QPointer<ops::OpsController> m_ops;
    QList<QMetaObject::Connection> m_connections;
    async::LifePtr m_life = std::make_shared<async::Life>();
    SignedInMemo<ResourceState<ElectricityAccount>> m_memo;
    bool m_started = false;
    bool m_submitted = false;
    bool m_viewChosen = false;

    View m_view = View::Room;
    int m_direction = 1;
    Reading m_reading = Reading::Skeleton;
    QString m_failureMessage;
    QString m_panelTitle;
    bool m_refreshing = false;
    bool m_hasValue = false;
    double m_value = 0;
    QString m_valueText;
    QString m_unitSuffix;
    bool m_low = false;
    QString m_staleText;
    QString m_roomNotice;
    QString m_dataRoom;
};

} // namespace qihe::campus
