#pragma once

#include "features/auth/presentation/password_reset_step_form.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qihe::auth {

/// Step 2 of the password-reset page: the choice of method when the school offers more than one,
/// then either the security question with its answer field, or the card of the phone or mailbox
/// with the send button and the code field; "验证并继续" submits.
///
/// The selected method follows the backend: the method a code went to wins when the selection is
/// empty or no longer offered; a selection still offered stays; else the first offered method.
/// The code and answer texts live here and are emptied each time the page enters this step.
/// "验证并继续" waits out the verification's rate limit, whichever method is selected.
class PasswordResetVerifyForm final : public qihe::auth::PasswordResetStepForm
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the password-reset page's model makes its forms")
    Q_DISABLE_COPY_MOVE(PasswordResetVerifyForm)

    Q_PROPERTY(QString description READ description NOTIFY changed)

    /// The offered methods and their labels ("手机短信", "邮箱验证", "密保问题").
    Q_PROPERTY(QStringList methods READ methods NOTIFY methodsChanged)
    Q_PROPERTY(QStringList methodLabels READ methodLabels NOTIFY methodsChanged)
    /// Two or more methods: the segmented switch shows.
    Q_PROPERTY(bool methodSwitchShown READ methodSwitchShown NOTIFY methodsChanged)
    /// Empty when none is offered.
    Q_PROPERTY(QString selectedMethod READ selectedMethod NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(bool questionSelected READ questionSelected NOTIFY changed)

    // The security question.
    Q_PROPERTY(QString questionCaption READ questionCaption CONSTANT)
    Q_PROPERTY(QString questionText READ questionText NOTIFY changed)
    Q_PROPERTY(QString answerLabel READ answerLabel CONSTANT)
    Q_PROPERTY(QString answer READ answer WRITE setAnswer NOTIFY changed)
    Q_PROPERTY(QString answerError READ answerError NOTIFY changed)

    // A code by phone or mail.
    /// "phone" or "mail".
    Q_PROPERTY(QString targetIcon READ targetIcon NOTIFY changed)
    Q_PROPERTY(QString targetCaption READ targetCaption NOTIFY changed)
    Q_PROPERTY(QString targetText READ targetText NOTIFY changed)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY changed)
    Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY changed)
    /// The send-code step runs: a spinner takes the label's place.
    Q_PROPERTY(bool sendSpinning READ sendSpinning NOTIFY changed)
    /// The line under the card; empty for none.
    Q_PROPERTY(QString note READ note NOTIFY changed)
    /// The note says a code was sent (the success colour).
    Q_PROPERTY(bool noteSuccess READ noteSuccess NOTIFY changed)
    Q_PROPERTY(QString codeLabel READ codeLabel CONSTANT)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(QString codeError READ codeError NOTIFY changed)

public:
    static constexpr qsizetype kCodeLimit = 64;
    static constexpr qsizetype kAnswerLimit = 512;

    explicit PasswordResetVerifyForm(PasswordResetController *controller, QObject *parent = nullptr);

    QString description() const;
    QStringList methods() const;
    QStringList methodLabels() const;
    bool methodSwitchShown() const { return methods().size() >= 2; }
    QString selectedMethod() const { return m_selected; }
    int selectedIndex() const { return int(methods().indexOf(m_selected)); }
    bool questionSelected() const;
    QString questionCaption() const;
    QString questionText() const;
    QString answerLabel() const;
    QString answer() const { return m_answer.text(); }
    void setAnswer(const QString &text) { edit(m_answer, text); }
    QString answerError() const;
    QString targetIcon() const;
    QString targetCaption() const;
    QString targetText() const;
    QString sendLabel() const;
    bool sendEnabled() const;
    bool sendSpinning() const;
    QString note() const;
    bool noteSuccess() const;
    QString codeLabel() const;
    QString code() const { return m_code.text(); }
    void setCode(const QString &text) { edit(m_code, text); }
    QString codeError() const;

    /// The method switch: ignored while a step runs; else selects the method at `index`, hides
    /// the messages until the next submit attempt and drops a failure unless a status query is
    /// needed.
    Q_INVOKABLE void selectMethod(int index);
    /// The send button: ignored while a step runs; else asks for a code by the selected method
    /// and answers true (the page then drops the keyboard focus).
    Q_INVOKABLE bool sendCode();

    /// The page entered this step: code and answer emptied, messages hidden.
    void reset();

signals:
    void methodsChanged();

private:
    void followState() override;
    /// The shown field: the answer, or the code.
    bool fieldsPass() const override;
    /// Verifies by the answer, or by the code and the selected method.
    void send(PasswordResetController &controller) override;
    /// Follows the offered methods and the method a code went to (see above).
    void syncMethod();
    bool sentToSelected() const;
    int sendRateSeconds() const;
    int cooldownSeconds() const;

    QStringList m_methods;
    QString m_selected;
    ResetFormField m_code;
    ResetFormField m_answer;
};

} // namespace qihe::auth
