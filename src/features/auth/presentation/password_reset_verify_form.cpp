#include "features/auth/presentation/password_reset_verify_form.h"

#include "core/text/white_space.h"
#include "features/auth/application/password_reset_controller.h"
#include "features/auth/presentation/password_reset_view_rules.h"

namespace qihe::auth {

namespace {

using reset_view::kMobile;
using reset_view::kQuestion;

QString rateLabel(int seconds, const QString &label)
{
    return seconds > 0 ? QStringLiteral("请稍候 (%1s)").arg(seconds) : label;
}

} // namespace

PasswordResetVerifyForm::PasswordResetVerifyForm(PasswordResetController *controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
{
    if (!controller)
        return;
    m_methods = controller->methods();
    syncMethod();
    connect(controller, &PasswordResetController::stateChanged, this, [this] {
        const QStringList methods = m_controller->methods();
        if (methods != m_methods) {
            m_methods = methods;
            emit methodsChanged();
        }
        syncMethod();
        emit changed();
    });
    connect(controller, &PasswordResetController::countdownChanged, this, &PasswordResetVerifyForm::changed);
}

QString PasswordResetVerifyForm::caption() const
{
    return reset_view::stepCaption(2);
}

QString PasswordResetVerifyForm::title() const
{
    return QStringLiteral("完成安全验证");
}

QString PasswordResetVerifyForm::description() const
{
    return questionSelected() ? QStringLiteral("请回答你在学校系统设置的密保问题。")
                              : QStringLiteral("请获取并填写学校发送的验证码。");
}

QStringList PasswordResetVerifyForm::methods() const
{
    return m_methods;
}

QStringList PasswordResetVerifyForm::methodLabels() const
{
    QStringList labels;
    for (const QString &method : m_methods)
        labels << reset_view::methodLabel(method);
    return labels;
}

bool PasswordResetVerifyForm::questionSelected() const
{
    return m_selected == kQuestion;
}

QString PasswordResetVerifyForm::questionCaption() const
{
    return QStringLiteral("密保问题");
}

QString PasswordResetVerifyForm::questionText() const
{
    const QString question = m_controller ? m_controller->question() : QString();
    return question.isEmpty() ? QStringLiteral("请填写密保答案") : question;
}

QString PasswordResetVerifyForm::answerLabel() const
{
    return QStringLiteral("密保答案");
}

void PasswordResetVerifyForm::setAnswer(const QString &text)
{
    edited(m_answer, text, kAnswerLimit);
}

QString PasswordResetVerifyForm::answerError() const
{
    if (!m_showErrors)
        return {};
    if (text::isBlank(m_answer))
        return QStringLiteral("请输入密保答案");
    if (m_answer.contains(QChar(u'\0')))
        return QStringLiteral("输入包含无效字符");
    return {};
}

QString PasswordResetVerifyForm::targetIcon() const
{
    return m_selected == kMobile ? QStringLiteral("phone") : QStringLiteral("mail");
}

QString PasswordResetVerifyForm::targetCaption() const
{
    return m_selected == kMobile ? QStringLiteral("接收手机号") : QStringLiteral("接收邮箱");
}

QString PasswordResetVerifyForm::targetText() const
{
    if (m_selected == kMobile) {
        const QString masked = m_controller ? m_controller->maskedMobile() : QString();
        return masked.isEmpty() ? QStringLiteral("已绑定手机号") : masked;
    }
    const QString masked = m_controller ? m_controller->maskedEmail() : QString();
    return masked.isEmpty() ? QStringLiteral("已绑定邮箱") : masked;
}

int PasswordResetVerifyForm::cooldownSeconds() const
{
    return m_controller ? m_controller->cooldownSeconds() : 0;
}

int PasswordResetVerifyForm::sendRateSeconds() const
{
    return m_controller ? m_controller->sendRateSeconds() : 0;
}

bool PasswordResetVerifyForm::sentToSelected() const
{
    const QString sent = m_controller ? m_controller->sentMethod() : QString();
    return !sent.isEmpty() && sent == m_selected;
}

QString PasswordResetVerifyForm::sendLabel() const
{
    if (m_controller && m_controller->sendLimitReached())
        return QStringLiteral("已达上限");
    if (const int seconds = cooldownSeconds(); seconds > 0)
        return QStringLiteral("%1s 后重发").arg(seconds);
    if (const int seconds = sendRateSeconds(); seconds > 0)
        return QStringLiteral("%1s 后可发").arg(seconds);
    return sentToSelected() ? QStringLiteral("重新发送") : QStringLiteral("发送验证码");
}

bool PasswordResetVerifyForm::sendEnabled() const
{
    return m_controller && !m_controller->busy() && cooldownSeconds() <= 0 && sendRateSeconds() <= 0
        && !m_controller->sendLimitReached() && !m_controller->needsStatus();
}

bool PasswordResetVerifyForm::sendSpinning() const
{
    return m_controller && m_controller->sendingCode();
}

QString PasswordResetVerifyForm::note() const
{
    if (m_controller && m_controller->sendLimitReached()) {
        return m_methods.contains(kQuestion)
            ? QStringLiteral("本次流程发码次数已达上限，仍可验证已收到的验证码，或切换密保问题。")
            : QStringLiteral("本次流程发码次数已达上限，仍可输入已收到的验证码继续验证。");
    }
    if (sentToSelected())
        return QStringLiteral("验证码已发送至 ") + targetText() + QStringLiteral("，请查收并填写。");
    return {};
}

bool PasswordResetVerifyForm::noteSuccess() const
{
    return m_controller && !m_controller->sendLimitReached() && sentToSelected();
}

QString PasswordResetVerifyForm::codeLabel() const
{
    return QStringLiteral("验证码");
}

void PasswordResetVerifyForm::setCode(const QString &text)
{
    edited(m_code, text, kCodeLimit);
}

QString PasswordResetVerifyForm::codeError() const
{
    if (!m_showErrors)
        return {};
    if (!sentToSelected())
        return QStringLiteral("请先点击发送验证码");
    if (text::isBlank(m_code))
        return QStringLiteral("请输入验证码");
    if (m_code.contains(QChar(u'\0')))
        return QStringLiteral("验证码包含无效字符");
    return {};
}

bool PasswordResetVerifyForm::fieldsEnabled() const
{
    return m_controller && !m_controller->busy();
}

QString PasswordResetVerifyForm::submitLabel() const
{
    return rateLabel(m_controller ? m_controller->verifyRateSeconds() : 0, QStringLiteral("验证并继续"));
}

bool PasswordResetVerifyForm::submitEnabled() const
{
    return m_controller && !m_controller->busy() && m_controller->verifyRateSeconds() <= 0
        && !m_controller->needsStatus();
}

bool PasswordResetVerifyForm::submitLoading() const
{
    return m_controller && m_controller->verifying();
}

QString PasswordResetVerifyForm::loadingLabel() const
{
    return QStringLiteral("正在验证…");
}

void PasswordResetVerifyForm::selectMethod(int index)
{
    if (!m_controller || m_controller->busy() || index < 0 || index >= m_methods.size())
        return;
    m_selected = m_methods.at(index);
    m_showErrors = false;
    emit changed();
    m_controller->clearFailureOnEdit();
}

bool PasswordResetVerifyForm::sendCode()
{
    if (!m_controller || m_controller->busy())
        return false;
    m_controller->sendCode(m_selected);
    return true;
}

bool PasswordResetVerifyForm::submit()
{
    if (!m_controller || m_controller->busy())
        return false;
    m_showErrors = true;
    emit changed();
    const bool question = questionSelected();
    if (!(question ? answerError() : codeError()).isEmpty()) {
        emit invalid();
        return false;
    }
    if (question)
        m_controller->verifyQuestion(m_answer);
    else
        m_controller->verifyCode(m_code, m_selected);
    return true;
}

void PasswordResetVerifyForm::reset()
{
    m_code.clear();
    m_answer.clear();
    m_showErrors = false;
    emit changed();
}

void PasswordResetVerifyForm::syncMethod()
{
    if (m_methods.isEmpty()) {
        m_selected.clear();
        return;
    }
    const QString sent = m_controller ? m_controller->sentMethod() : QString();
    const bool selectionOffered = !m_selected.isEmpty() && m_methods.contains(m_selected);
    if (!sent.isEmpty() && m_methods.contains(sent) && !selectionOffered)
        m_selected = sent;
    else if (!selectionOffered)
        m_selected = m_methods.first();
}

void PasswordResetVerifyForm::edited(QString &text, const QString &edit, qsizetype limit)
{
    text = reset_view::clipCodePoints(edit, limit);
    emit changed();
    if (m_controller)
        m_controller->clearFailureOnEdit();
}

} // namespace qihe::auth
