/*
 * Implements the text rules and the submit cycle that the step forms share. An edit is clipped,
 * stored and announced, then clears the controller's failure; a submit reveals the messages, asks
 * the subclass whether its fields pass and lets it send. The controller is held weakly, so the
 * methods check it and the form turns inert once it is gone.
 */
#include "features/auth/presentation/password_reset_step_form.h"

#include "core/text/white_space.h"
#include "features/auth/application/password_reset_controller.h"
#include "features/auth/presentation/password_reset_view_rules.h"

namespace qihe::auth {

QString ResetFormField::Rule::message(const QString &text) const
{
    // Emptiness is tested first. Three spaces give the empty message when blankIsEmpty is set, but
    // go on to the NUL check when it is not.
    if (blankIsEmpty ? text::isBlank(text) : text.isEmpty())
        return emptyMessage.toString();
    if (!invalidMessage.isEmpty() && text.contains(QChar(u'\0')))
        return invalidMessage.toString();
    return {};
}

void ResetFormField::setText(const QString &edit)
{
    m_text = m_rule.limit > 0 ? reset_view::clipCodePoints(edit, m_rule.limit) : edit;
}

PasswordResetStepForm::PasswordResetStepForm(
    const Step &step, PasswordResetController *controller, QObject *parent)
    : QObject(parent)
    , m_step(step)
    , m_controller(controller)
{
    // A form without a controller is allowed: its fields and button stay disabled and submit
    // answers false.
    if (!controller)
        return;
    connect(controller, &PasswordResetController::stateChanged, this, [this] {
        // Runs before `changed`, so bindings that reread the form see what the subclass has
        // updated.
        followState();
        emit changed();
    });
    if (m_step.rateSeconds)
        connect(
            controller, &PasswordResetController::countdownChanged, this, &PasswordResetStepForm::changed);
}

PasswordResetController *PasswordResetStepForm::controller() const
{
    return m_controller;
}

QString PasswordResetStepForm::caption() const
{
    return reset_view::stepCaption(m_step.number);
}

QString PasswordResetStepForm::title() const
{
    return m_step.title.toString();
}

bool PasswordResetStepForm::fieldsEnabled() const
{
    return m_controller && !m_controller->busy();
}

int PasswordResetStepForm::rateSeconds() const
{
    // Answers 0 for a step without a rate limit, which leaves the normal label in place.
    return m_controller && m_step.rateSeconds ? (m_controller.get()->*m_step.rateSeconds)() : 0;
}

QString PasswordResetStepForm::submitLabel() const
{
    const int seconds = rateSeconds();
    return seconds > 0 ? QStringLiteral("请稍候 (%1s)").arg(seconds) : m_step.submitLabel.toString();
}

bool PasswordResetStepForm::submitEnabled() const
{
    return m_controller && !m_controller->busy() && rateSeconds() <= 0 && !m_controller->needsStatus();
}

bool PasswordResetStepForm::submitLoading() const
{
    // `running` is called without a null check, unlike rateSeconds, so each Step has to supply it.
    return m_controller && (m_controller.get()->*m_step.running)();
}

QString PasswordResetStepForm::loadingLabel() const
{
    return m_step.loadingLabel.toString();
}

bool PasswordResetStepForm::submit()
{
    if (!m_controller || m_controller->busy())
        return false;
    // Stays set after a passing submit too, so messages follow later edits live until restart
    // hides them.
    m_showErrors = true;
    emit changed();
    if (!fieldsPass()) {
        emit invalid();
        return false;
    }
    send(*m_controller);
    return true;
}

void PasswordResetStepForm::edit(ResetFormField &field, const QString &text)
{
    field.setText(text);
    emit changed();
    if (m_controller)
        m_controller->clearFailureOnEdit();
}

// Clears the fields directly instead of through edit, so a failure published along with the step
// change is not dropped. An empty list just hides the messages and keeps the texts.
void PasswordResetStepForm::restart(std::initializer_list<ResetFormField *> emptied)
{
    for (ResetFormField *field : emptied)
        field->clear();
    m_showErrors = false;
    emit changed();
}

} // namespace qihe::auth
