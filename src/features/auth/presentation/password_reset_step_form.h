#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <initializer_list>

namespace qihe::auth {

class PasswordResetController;

/// One text field of a password-reset step: its text, cut to the field's length on every edit,
/// and the message the field shows for it.
class ResetFormField
{
public:
    /// What a field keeps of an edit and what it says about its text.
    struct Rule
    {
        /// The message of an empty field.
        QStringView emptyMessage;
        /// The message of a text holding a NUL character; empty when the field takes any text.
        QStringView invalidMessage;
        /// Code points kept of an edit; 0 keeps the text whole.
        qsizetype limit = 0;
        /// White space alone counts as empty (not for passwords: spaces are a password).
        bool blankIsEmpty = true;

        /// The message for `text`; empty when it passes.
        QString message(const QString &text) const;
    };

    explicit ResetFormField(const Rule &rule)
        : m_rule(rule)
    { }

    const QString &text() const { return m_text; }
    void setText(const QString &edit);
    void clear() { m_text.clear(); }
    QString message() const { return m_rule.message(m_text); }

private:
    Rule m_rule;
    QString m_text;
};

/// What the three step forms of the password-reset page share: the controller they drive, the
/// fields' messages (hidden until the step's first submit attempt), edits that drop a failure,
/// and the submit button with its label, enablement and spinner.
///
/// The forms name it with its namespace: Qt 6.4's QML type registrar finds a base class only by
/// its full name, and QML would not see the properties declared here otherwise.
class PasswordResetStepForm : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_DISABLE_COPY_MOVE(PasswordResetStepForm)

    /// "第 2 步，共 3 步".
    Q_PROPERTY(QString caption READ caption CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    /// The fields' messages show (from the first submit attempt of this step on).
    Q_PROPERTY(bool showErrors READ showErrors NOTIFY changed)
    /// Off while a step runs.
    Q_PROPERTY(bool fieldsEnabled READ fieldsEnabled NOTIFY changed)
    /// The step's label, or "请稍候 (12s)" while the step is rate-limited.
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)
    Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY changed)
    /// The step runs: a spinner with the loading label takes the button's place.
    Q_PROPERTY(bool submitLoading READ submitLoading NOTIFY changed)
    Q_PROPERTY(QString loadingLabel READ loadingLabel CONSTANT)

public:
    /// What tells the steps apart.
    struct Step
    {
        int number = 0;
        QStringView title;
        QStringView submitLabel;
        QStringView loadingLabel;
        /// Seconds left of the rate limit that holds the step; null for a step never held.
        int (PasswordResetController::*rateSeconds)() const = nullptr;
        /// The step runs.
        bool (PasswordResetController::*running)() const = nullptr;
    };

    QString caption() const;
    QString title() const;
    bool showErrors() const { return m_showErrors; }
    bool fieldsEnabled() const;
    QString submitLabel() const;
    bool submitEnabled() const;
    bool submitLoading() const;
    QString loadingLabel() const;

    /// The submit button and the last field's keyboard action. Ignored while a step runs. Shows
    /// the messages from now on; when the fields pass, sends the step and answers true (the
    /// page then drops the keyboard focus); otherwise signals `invalid` and answers false.
    Q_INVOKABLE bool submit();

signals:
    void changed();
    /// A submit attempt found a field at fault.
    void invalid();

protected:
    PasswordResetStepForm(const Step &step, PasswordResetController *controller, QObject *parent);

    PasswordResetController *controller() const;
    /// Takes an edit of `field`. Always announced: a clipped edit must reach the field even when
    /// the stored text stayed. Drops a failure unless a status query is needed.
    void edit(ResetFormField &field, const QString &text);
    /// Empties `emptied` and hides the messages until the next submit attempt.
    void restart(std::initializer_list<ResetFormField *> emptied = {});

    /// The controller's state changed; `changed` follows.
    virtual void followState() { }
    /// Every field the step shows passes.
    virtual bool fieldsPass() const = 0;
    /// Sends the step with the fields' texts.
    virtual void send(PasswordResetController &controller) = 0;

private:
    int rateSeconds() const;

    Step m_step;
    QPointer<PasswordResetController> m_controller;
    bool m_showErrors = false;
};

} // namespace qihe::auth
