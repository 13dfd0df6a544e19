#pragma once

#include "features/auth/domain/password_reset_enums.h"

#include <QObject>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qihe::auth {

class PasswordResetController;

/// What the failure area under a password-reset step shows: nothing (an empty box keyed "none"),
/// or the failure banner keyed "reset.error". A status banner of the shared kit draws it.
struct PasswordResetBanner
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(bool shown MEMBER shown CONSTANT)
    /// "reset.error", or "none" for the empty box.
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    /// Keys the area's switch: a change of the failure's code, the text or the need for a status
    /// query animates.
    Q_PROPERTY(QString switchKey MEMBER switchKey CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    /// A StatusTone value (error or warning).
    Q_PROPERTY(int tone MEMBER tone CONSTANT)
    /// "查询进度" while a status query is needed; empty for no action.
    Q_PROPERTY(QString actionLabel MEMBER actionLabel CONSTANT)
    /// The status query runs: the action spins.
    Q_PROPERTY(bool busy MEMBER busy CONSTANT)

public:
    bool shown = false;
    QString key = QStringLiteral("none");
    QString switchKey = QStringLiteral("none");
    QString text;
    int tone = 0;
    QString actionLabel;
    bool busy = false;

    friend bool operator==(const PasswordResetBanner &, const PasswordResetBanner &) = default;
};

/// A state panel that fills the page's body: the loading panel, the panel of a verification step
/// without any method, and the outcome views. Each button is a map with "key" (objectName, may be
/// empty), "label", "filled" (filled, else outlined), "icon" (kit icon name, may be empty),
/// "enabled", "loading", "loadingLabel" and "action" (what runPanelAction() does with it).
struct PasswordResetPanel
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    /// A kit icon name (the kit's nearest drawing of the panel's symbol).
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    /// A PanelTone value.
    Q_PROPERTY(int tone MEMBER tone CONSTANT)
    Q_PROPERTY(bool loading MEMBER loading CONSTANT)
    Q_PROPERTY(QVariantList buttons MEMBER buttons CONSTANT)

public:
    QString key;
    QString title;
    QString message;
    QString icon;
    int tone = 0;
    bool loading = false;
    QVariantList buttons;

    friend bool operator==(const PasswordResetPanel &, const PasswordResetPanel &) = default;
};

/// The fixed texts of the password-reset page's frame.
struct PasswordResetTexts
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString closeTooltip MEMBER closeTooltip CONSTANT)
    Q_PROPERTY(QString officialLink MEMBER officialLink CONSTANT)
    Q_PROPERTY(QString privacyNote MEMBER privacyNote CONSTANT)

public:
    QString title = QStringLiteral("找回密码");
    QString closeTooltip = QStringLiteral("关闭");
    QString officialLink = QStringLiteral("使用学校官方网页找回");
    QString privacyNote = QStringLiteral("核验与改密由学校统一身份认证系统处理，客户端不保存密码");
};

/// The rules of the password-reset screens that depend on nothing but their arguments.
namespace reset_view {

/// Actions of a panel button (the "action" member).
inline constexpr QStringView kActionClose = u"close";
inline constexpr QStringView kActionCloseWithAccount = u"closeWithAccount";
inline constexpr QStringView kActionRefreshStatus = u"refreshStatus";
inline constexpr QStringView kActionOpenOfficial = u"openOfficial";
inline constexpr QStringView kActionStart = u"start";

/// The verification methods as the backend names them.
inline constexpr QStringView kMobile = u"mobile";
inline constexpr QStringView kEmailAddress = u"emailAddress";
inline constexpr QStringView kQuestion = u"question";

/// The key of the page's body: the body animates in only when it changes. "verify-empty" is the
/// verification step without any method offered.
QString bodyKey(PasswordResetPhase phase, bool methodsOffered);

/// 0 for idle and starting, 1 to 3 for the three steps, 4 for every outcome.
int phaseOrder(PasswordResetPhase phase);

/// The slide of a body change from `from` to `to`: -1 (backwards) when the order falls, else +1.
int slideDirection(PasswordResetPhase from, PasswordResetPhase to);

/// "第 2 步，共 3 步".
QString stepCaption(int step);

/// The expiry countdown of a step header, "MM:SS 后过期"; empty (hidden) unless 1 to 180 seconds
/// are left.
QString expiryText(int seconds);

/// The countdown turns to the warning colour below 60 seconds.
bool expiryWarning(int seconds);

/// "手机短信", "邮箱验证", "密保问题"; any other method as it is.
QString methodLabel(const QString &method);

/// `text` cut to `limit` code points (a surrogate pair counts once, as the controller counts).
QString clipCodePoints(const QString &text, qsizetype limit);

/// What the failure banner is made of.
struct BannerFacts
{
    bool hasFailure = false;
    QString code;
    QString message;
    /// -1 when the backend has not said.
    int attemptsRemaining = -1;
    /// Seconds left of the rate limit, whatever step it blocks.
    int rateLimitSeconds = 0;
    bool needsStatus = false;
    bool checkingStatus = false;

    static BannerFacts of(const PasswordResetController &controller);
};

/// The failure banner: the failure's message, followed by "（notes）" when there are attempts
/// left or a rate limit runs; warning while a status query is needed, a rate limit runs, or for a
/// cool-down or a flow already in progress, else error; the "查询进度" action while a status query
/// is needed.
PasswordResetBanner banner(const BannerFacts &facts);

/// What the panel bodies are made of.
struct PanelFacts
{
    PasswordResetPhase phase = PasswordResetPhase::idle;
    bool methodsOffered = false;
    bool hasFailure = false;
    QString failureMessage;
    bool sessionsRevoked = false;
    bool needsStatus = false;
    bool busy = false;
    bool checkingStatus = false;
    QString unavailableReason;

    static PanelFacts of(const PasswordResetController &controller);
};

/// The panel of a panel body: the loading panel for idle and starting, the panel without any
/// verification method, and the outcome views; for a step, an empty panel (no key).
PasswordResetPanel panel(const PanelFacts &facts);

/// The school's own forgotten-password page on its single-sign-on host, for when the backend
/// gave no address.
QUrl fallbackOfficialUrl();

} // namespace reset_view

} // namespace qihe::auth
