/*
 * Keeps the page model in step with its controller. Most getters ask the controller afresh and
 * pass its facts through the reset_view rules, so the model stores little beyond the last phase,
 * the last failure, the slide direction and a disposed flag. Controller signals come in through
 * stateChanged or are forwarded directly, and QML rereads its bindings on `changed`. Calls from
 * the page go the other way, straight to the controller, until dispose ends the visit.
 */
#include "features/auth/presentation/password_reset_page_model.h"

#include "core/platform/link_opener.h"
#include "features/auth/application/password_reset_controller.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace qihe::auth {

namespace {

using Phase = PasswordResetPhase;

const QString kOfficialNotOpened = QStringLiteral("无法打开学校找回密码页面，请稍后重试");

// The controller's enums for QML, as PasswordReset.verifyPending and so on. (Qt 6.4's type
// registrar cannot take a foreign namespace, so they are registered by hand.)
void registerResetEnums()
{
    qmlRegisterUncreatableMetaObject(password_reset::staticMetaObject, "Qihe.Auth", 1, 0, "PasswordReset",
        QStringLiteral("the password-reset enums hold values only"));
}
// Runs while the QCoreApplication is being constructed, so the enums are registered before QML
// loaded after that imports them.
Q_COREAPP_STARTUP_FUNCTION(registerResetEnums)

} // namespace

// The controller must not be null: it is dereferenced here for its phase and failure. Members
// initialise in declaration order, so m_controller has to stay declared before the forms, which
// take its raw pointer. Taking the current phase and failure as the last ones keeps a state that
// predates the model from counting as a change.
PasswordResetPageModel::PasswordResetPageModel(
    std::unique_ptr<PasswordResetController> controller, const QString &accountName, QObject *parent)
    : QObject(parent)
    , m_controller(std::move(controller))
    , m_identity(new PasswordResetIdentityForm(m_controller.get(), accountName, this))
    , m_verify(new PasswordResetVerifyForm(m_controller.get(), this))
    , m_password(new PasswordResetPasswordForm(m_controller.get(), this))
    , m_lastPhase(m_controller->phase())
    , m_lastFailure(m_controller->failureId())
{
    PasswordResetController *c = m_controller.get();
    // The forms connected to this signal in their constructors, so with direct connections they
    // have already followed the new state when the page's slot runs.
    connect(c, &PasswordResetController::stateChanged, this, &PasswordResetPageModel::stateChanged);
    connect(c, &PasswordResetController::countdownChanged, this, &PasswordResetPageModel::changed);
    connect(c, &PasswordResetController::canCloseChanged, this, &PasswordResetPageModel::changed);
    connect(c, &PasswordResetController::closingChanged, this, &PasswordResetPageModel::changed);
    connect(c, &PasswordResetController::closed, this, &PasswordResetPageModel::closed);
    connect(m_identity, &PasswordResetIdentityForm::invalid, this, &PasswordResetPageModel::errorSignalled);
    connect(m_verify, &PasswordResetVerifyForm::invalid, this, &PasswordResetPageModel::errorSignalled);
    connect(m_password, &PasswordResetPasswordForm::invalid, this, &PasswordResetPageModel::errorSignalled);
}

PasswordResetPageModel::~PasswordResetPageModel()
{
    // Has to happen in the destructor body, while the password form still exists. After it the
    // controller goes with the members, and the child forms go last with the QObject base; their
    // QPointer reads null in between.
    dispose();
}

void PasswordResetPageModel::stateChanged()
{
    const Phase phase = m_controller->phase();
    if (phase != m_lastPhase) {
        // Needs the old phase, so it comes before m_lastPhase is overwritten; it also precedes
        // `changed`, so QML reads the new direction together with the new body.
        m_direction = reset_view::slideDirection(m_lastPhase, phase);
        // Entering a step starts it clean; the identity texts stay for a corrected attempt.
        if (phase == Phase::identityPending)
            m_identity->reset();
        else if (phase == Phase::verifyPending)
            m_verify->reset();
        else if (phase == Phase::resetPending)
            m_password->reset();
        m_lastPhase = phase;
    }
    // The same failure published again signals nothing.
    const qint64 failure = m_controller->failureId();
    // Zero stands for no failure. With 4 as the last id, another 4 is not fresh and 5 is; after a
    // 0 has been stored, the next non-zero id is fresh again.
    const bool fresh = failure != 0 && failure != m_lastFailure;
    m_lastFailure = failure;
    // Goes out before the error signal, so bindings have heard of the failure's banner when the
    // shake begins.
    emit changed();
    // A failure arriving in any other phase is already stored as the last one, so it does not
    // signal late when a step is entered afterwards.
    if (fresh && isPendingPhase(phase))
        emit errorSignalled();
}

PasswordResetPhase PasswordResetPageModel::phase() const
{
    return m_controller->phase();
}

QString PasswordResetPageModel::bodyKey() const
{
    return reset_view::bodyKey(m_controller->phase(), !m_controller->methods().isEmpty());
}

// An empty panel key is how the view rules say that the phase shows a step form.
bool PasswordResetPageModel::panelShown() const
{
    return !panel().key.isEmpty();
}

PasswordResetPanel PasswordResetPageModel::panel() const
{
    return reset_view::panel(reset_view::PanelFacts::of(*m_controller));
}

bool PasswordResetPageModel::busy() const
{
    return m_controller->busy();
}

bool PasswordResetPageModel::canClose() const
{
    return m_controller->canClose();
}

bool PasswordResetPageModel::closing() const
{
    return m_controller->closing();
}

PasswordResetBanner PasswordResetPageModel::banner() const
{
    return reset_view::banner(reset_view::BannerFacts::of(*m_controller));
}

QString PasswordResetPageModel::expiryText() const
{
    return reset_view::expiryText(m_controller->expirySeconds());
}

bool PasswordResetPageModel::expiryWarning() const
{
    return reset_view::expiryWarning(m_controller->expirySeconds());
}

// The idle check makes repeated calls harmless once the flow has left that phase, and nothing
// starts after dispose.
void PasswordResetPageModel::startIfIdle()
{
    if (!m_disposed && m_controller->phase() == Phase::idle)
        m_controller->start();
}

// Has no idle check, unlike startIfIdle, because the expired and failed phases it serves are not
// idle.
void PasswordResetPageModel::restart()
{
    m_controller->start();
}

void PasswordResetPageModel::refreshStatus()
{
    m_controller->refreshStatus();
}

void PasswordResetPageModel::close()
{
    m_controller->close();
}

// Takes the identity form's current text, so a name corrected during the visit replaces the one
// the login page gave.
void PasswordResetPageModel::closeWithAccount()
{
    m_controller->closeWithAccount(m_identity->accountName());
}

void PasswordResetPageModel::openOfficial()
{
    const QUrl given = m_controller->officialUrl();
    const QUrl url = given.isEmpty() ? reset_view::fallbackOfficialUrl() : given;
    // The link is tried first and the flag read afterwards, so a disposed page still opens the
    // link but shows no message.
    if (!platform::openLink(url) && !m_disposed)
        emit messageRequested(kOfficialNotOpened);
}

// The action strings must match the view rules' constants; an unknown one does nothing.
void PasswordResetPageModel::runPanelAction(const QString &action)
{
    if (action == reset_view::kActionClose)
        close();
    else if (action == reset_view::kActionCloseWithAccount)
        closeWithAccount();
    else if (action == reset_view::kActionRefreshStatus)
        refreshStatus();
    else if (action == reset_view::kActionOpenOfficial)
        openOfficial();
    else if (action == reset_view::kActionStart)
        restart();
}

void PasswordResetPageModel::dispose()
{
    if (m_disposed)
        return;
    // Set before the calls below, so a nested call, or the destructor's call after the page's own,
    // returns at the guard.
    m_disposed = true;
    m_password->clear();
    m_controller->dispose();
}

} // namespace qihe::auth
