/*
 * Presents the controller's state as the texts, flags and errors of the verification step, and
 * hands the user's choice and input back to the controller. followState() takes over the offered
 * methods and syncMethod() then settles the selection, on which most of the texts and both
 * verdicts depend. fieldsPass() judges only the field that is shown, and send() submits that same
 * field, so the two must branch alike. Countdowns, the send limit and the method a code went to
 * are read from the controller on each call and are not cached here.
 */
#include "features/auth/presentation/password_reset_verify_form.h"

#include "features/auth/application/password_reset_controller.h"
#include "features/auth/presentation/password_reset_view_rules.h"

namespace qihe::auth {

namespace {

using reset_view::kMobile;
using reset_view::kQuestion;

} // namespace

PasswordResetVerifyForm::PasswordResetVerifyForm(PasswordResetController *controller, QObject *parent)
    : PasswordResetStepForm(
        {2, u"完成安全验证", u"验证并继续", u"正在验证…", &PasswordResetController::verifyRateSeconds,
            &PasswordResetController::verifying},
        controller, parent)
    , m_code({u"请输入验证码", u"验证码包含无效字符", kCodeLimit})
    , m_answer({u"请输入密保答案", u"输入包含无效字符", kAnswerLimit})
{
    // Without a controller the form keeps an empty method list and no selection.
    if (!controller)
        return;
    // Assigned without methodsChanged, since nobody can be connected to the signal during
    // construction.
    m_methods = controller->methods();
    syncMethod();
}

void PasswordResetVerifyForm::followState()
{
    const QStringList methods = controller()->methods();
    // The method properties notify through methodsChanged alone, so the signal must accompany each
    // replacement of the list.
    if (methods != m_methods) {
        m_methods = methods;
        emit methodsChanged();
    }
    syncMethod();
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
    // One label per method in the same order, so a label's index is the index selectMethod()
    // expects.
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
    const QString question = controller() ? controller()->question() : QString();
    return question.isEmpty() ? QStringLiteral("请填写密保答案") : question;
}

QString PasswordResetVerifyForm::answerLabel() const
{
    return QStringLiteral("密保答案");
}

QString PasswordResetVerifyForm::answerError() const
{
    return showErrors() ? m_answer.message() : QString();
}

QString PasswordResetVerifyForm::targetIcon() const
{
    // Everything but the mobile method counts as mail here, an empty selection included;
    // targetCaption() and targetText() branch the same way.
    return m_selected == kMobile ? QStringLiteral("phone") : QStringLiteral("mail");
}

QString PasswordResetVerifyForm::targetCaption() const
{
    return m_selected == kMobile ? QStringLiteral("接收手机号") : QStringLiteral("接收邮箱");
}

QString PasswordResetVerifyForm::targetText() const
{
    if (m_selected == kMobile) {
        const QString masked = controller() ? controller()->maskedMobile() : QString();
        return masked.isEmpty() ? QStringLiteral("已绑定手机号") : masked;
    }
    const QString masked = controller() ? controller()->maskedEmail() : QString();
    return masked.isEmpty() ? QStringLiteral("已绑定邮箱") : masked;
}

int PasswordResetVerifyForm::cooldownSeconds() const
{
    return controller() ? controller()->cooldownSeconds() : 0;
}

int PasswordResetVerifyForm::sendRateSeconds() const
{
    return controller() ? controller()->sendRateSeconds() : 0;
}

bool PasswordResetVerifyForm::sentToSelected() const
{
    const QString sent = controller() ? controller()->sentMethod() : QString();
    // The emptiness test is needed because no sent method and no selection would otherwise compare
    // equal and report a code that was never sent.
    return !sent.isEmpty() && sent == m_selected;
}

QString PasswordResetVerifyForm::sendLabel() const
{
    // The order sets the precedence: the limit hides both countdowns, and the cool-down hides the
    // rate limit. With 30 seconds of cool-down and 50 of rate limit the button reads "30s 后重发",
    // then "20s 后可发" once the cool-down has run out.
    if (controller() && controller()->sendLimitReached())
        return QStringLiteral("已达上限");
    if (const int seconds = cooldownSeconds(); seconds > 0)
        return QStringLiteral("%1s 后重发").arg(seconds);
    if (const int seconds = sendRateSeconds(); seconds > 0)
        return QStringLiteral("%1s 后可发").arg(seconds);
    return sentToSelected() ? QStringLiteral("重新发送") : QStringLiteral("发送验证码");
}

bool PasswordResetVerifyForm::sendEnabled() const
{
    return controller() && !controller()->busy() && cooldownSeconds() <= 0 && sendRateSeconds() <= 0
        && !controller()->sendLimitReached() && !controller()->needsStatus();
}

bool PasswordResetVerifyForm::sendSpinning() const
{
    return controller() && controller()->sendingCode();
}

QString PasswordResetVerifyForm::note() const
{
    // Checked before the sent note, so reaching the limit replaces it even when a code did go to
    // the selected method. Switching to the question is suggested only if it is offered.
    if (controller() && controller()->sendLimitReached()) {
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
    // Repeats the precedence of note(): at the limit the note is no longer about a sent code, so
    // it must lose the success colour.
    return controller() && !controller()->sendLimitReached() && sentToSelected();
}

QString PasswordResetVerifyForm::codeLabel() const
{
    return QStringLiteral("验证码");
}

QString PasswordResetVerifyForm::codeError() const
{
    if (!showErrors())
        return {};
    // A code sent by another method does not count. After a code went to the phone, switching to
    // mail gives this message whatever the code field holds.
    if (!sentToSelected())
        return QStringLiteral("请先点击发送验证码");
    return m_code.message();
}

void PasswordResetVerifyForm::selectMethod(int index)
{
    // The range check must come before at(), which requires a valid index.
    if (!fieldsEnabled() || index < 0 || index >= m_methods.size())
        return;
    m_selected = m_methods.at(index);
    // No fields are passed, so the typed code and answer survive a switch of method; reset()
    // passes both to empty them.
    restart();
    controller()->clearFailureOnEdit();
}

bool PasswordResetVerifyForm::sendCode()
{
    if (!fieldsEnabled())
        return false;
    controller()->sendCode(m_selected);
    // True means that the request was handed to the controller, not that a code was sent.
    return true;
}

bool PasswordResetVerifyForm::fieldsPass() const
{
    // Both error getters return empty text while showErrors() is false, so this is a real verdict
    // only while messages are shown.
    return (questionSelected() ? answerError() : codeError()).isEmpty();
}

void PasswordResetVerifyForm::send(PasswordResetController &controller)
{
    // The answer is verified without naming a method, whereas a code goes together with the method
    // selected now.
    if (questionSelected())
        controller.verifyQuestion(m_answer.text());
    else
        controller.verifyCode(m_code.text(), m_selected);
}

void PasswordResetVerifyForm::reset()
{
    restart({&m_code, &m_answer});
}

void PasswordResetVerifyForm::syncMethod()
{
    if (m_methods.isEmpty()) {
        m_selected.clear();
        return;
    }
    const QString sent = controller() ? controller()->sentMethod() : QString();
    // With mobile and emailAddress offered and a code sent to emailAddress, an empty selection
    // becomes emailAddress, but a selected mobile stays, so a refresh does not undo the user's
    // choice.
    const bool selectionOffered = !m_selected.isEmpty() && m_methods.contains(m_selected);
    // The sent method must itself still be offered; otherwise the first offered method is taken,
    // so a non-empty list always ends with a selection from that list.
    if (!sent.isEmpty() && m_methods.contains(sent) && !selectionOffered)
        m_selected = sent;
    else if (!selectionOffered)
        m_selected = m_methods.first();
}

} // namespace qihe::auth
