#pragma once

#include "features/auth/presentation/password_reset_step_form.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace qihe::auth {

/// Step 1 of the password-reset page: one text field per identity field the school requires, in
/// the order the backend gave, and "下一步".
///
/// The model holds the three field texts (the page's text fields bind to them and write every
/// edit back): the account name starts as the one the login page gave, trimmed, and all three
/// keep their text for the whole visit, so a refused step is corrected rather than retyped. An
/// unknown required name is shown as the "证件号" field, as the controller sends it. "下一步" waits
/// out the identity step's rate limit and sends the raw texts once every shown field passes.
class PasswordResetIdentityForm final : public qihe::auth::PasswordResetStepForm
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the password-reset page's model makes its forms")
    Q_DISABLE_COPY_MOVE(PasswordResetIdentityForm)

    Q_PROPERTY(QString description READ description NOTIFY fieldsChanged)
    /// One map per shown field: "slot" ("accountName", "name" or "identityNo": the text it edits),
    /// "key" (objectName), "label", "icon", "limit" (code points) and "last" (its keyboard action
    /// submits instead of moving on).
    Q_PROPERTY(QVariantList fields READ fields NOTIFY fieldsChanged)

    Q_PROPERTY(QString accountName READ accountName WRITE setAccountName NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString identityNo READ identityNo WRITE setIdentityNo NOTIFY changed)
    /// Messages under the fields by slot; all empty until the first submit attempt of this step.
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY changed)

public:
    /// The three texts, as the slots name them.
    static constexpr QStringView kAccountName = u"accountName";
    static constexpr QStringView kName = u"name";
    static constexpr QStringView kIdentityNo = u"identityNo";

    PasswordResetIdentityForm(
        PasswordResetController *controller, const QString &accountName, QObject *parent = nullptr);

    /// The message of a field in `slot` holding `text`; empty when it passes.
    static QString fieldError(QStringView slot, const QString &text);

    QString description() const;
    QVariantList fields() const { return m_fields; }
    QString accountName() const { return m_texts[0].text(); }
    void setAccountName(const QString &text) { edit(m_texts[0], text); }
    QString name() const { return m_texts[1].text(); }
    void setName(const QString &text) { edit(m_texts[1], text); }
    QString identityNo() const { return m_texts[2].text(); }
    void setIdentityNo(const QString &text) { edit(m_texts[2], text); }
    QVariantMap errors() const;

    /// The page entered this step: the messages go until the next submit attempt.
    void reset();

signals:
    void fieldsChanged();

private:
    /// The fields follow the controller's required fields.
    void followState() override;
    bool fieldsPass() const override;
    void send(PasswordResetController &controller) override;

    QStringList m_required;
    QVariantList m_fields;
    /// The texts of the account name, the name and the identity number, in the order of the
    /// slots above.
    std::array<ResetFormField, 3> m_texts;
    bool m_built = false;
};

} // namespace qihe::auth
