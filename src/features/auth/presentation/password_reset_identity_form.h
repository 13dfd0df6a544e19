#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace qihe::auth {

class PasswordResetController;

/// Step 1 of the password-reset page: one text field per identity field the school requires, in
/// the order the backend gave, and "下一步".
///
/// The model holds the three field texts (the page's text fields bind to them and write every
/// edit back): the account name starts as the one the login page gave, trimmed, and all three
/// keep their text for the whole visit, so a refused step is corrected rather than retyped. An
/// unknown required name is shown as the "证件号" field, as the controller sends it.
class PasswordResetIdentityForm final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the password-reset page's model makes its forms")
    Q_DISABLE_COPY_MOVE(PasswordResetIdentityForm)

    Q_PROPERTY(QString caption READ caption CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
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
    Q_PROPERTY(bool showErrors READ showErrors NOTIFY changed)

    Q_PROPERTY(bool fieldsEnabled READ fieldsEnabled NOTIFY changed)
    /// "下一步", or "请稍候 (12s)" while the identity step is rate-limited.
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)
    Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY changed)
    Q_PROPERTY(bool submitLoading READ submitLoading NOTIFY changed)
    Q_PROPERTY(QString loadingLabel READ loadingLabel CONSTANT)

public:
    /// The three texts, as the slots name them.
    static constexpr QStringView kAccountName = u"accountName";
    static constexpr QStringView kName = u"name";
    static constexpr QStringView kIdentityNo = u"identityNo";

    PasswordResetIdentityForm(
        PasswordResetController *controller, const QString &accountName, QObject *parent = nullptr);

    /// The message of a field in `slot` holding `text`; empty when it passes.
    static QString fieldError(QStringView slot, const QString &text);

    QString caption() const;
    QString title() const;
    QString description() const;
    QVariantList fields() const { return m_fields; }
    QString accountName() const { return m_accountName; }
    void setAccountName(const QString &text);
    QString name() const { return m_name; }
    void setName(const QString &text);
    QString identityNo() const { return m_identityNo; }
    void setIdentityNo(const QString &text);
    QVariantMap errors() const;
    bool showErrors() const { return m_showErrors; }
    bool fieldsEnabled() const;
    QString submitLabel() const;
    bool submitEnabled() const;
    bool submitLoading() const;
    QString loadingLabel() const;

    /// "下一步" and the last field's keyboard action. Ignored while a step runs. Shows the
    /// fields' messages from now on; when every shown field passes, sends the step with the raw
    /// texts and answers true (the page then drops the keyboard focus); otherwise signals
    /// `invalid` and answers false.
    Q_INVOKABLE bool submit();

    /// The page entered this step: the messages go until the next submit attempt.
    void reset();

signals:
    void changed();
    void fieldsChanged();
    /// A submit attempt found a field at fault.
    void invalid();

private:
    /// The fields follow the controller's required fields.
    void update();
    void edited(QString &text, const QString &edit, qsizetype limit);
    const QString &textOf(QStringView slot) const;

    QPointer<PasswordResetController> m_controller;
    QStringList m_required;
    QVariantList m_fields;
    QString m_accountName;
    QString m_name;
    QString m_identityNo;
    bool m_showErrors = false;
    bool m_built = false;
};

} // namespace qihe::auth
