/*
 * Runs the identity step of a password reset, where the controller's list of required names
 * decides which fields are shown and checked. One table supplies each field's texts and rule, and
 * its row numbers also index the typed texts. followState() turns the required names into field
 * descriptions for the page, fieldsPass() checks those same names, and send() passes the texts to
 * the controller.
 */
#include "features/auth/presentation/password_reset_identity_form.h"

#include "core/text/white_space.h"
#include "features/auth/application/password_reset_controller.h"

namespace qihe::auth {

namespace {

// Row order matters: the constructor prefills text 0 with the account name, and indexFor() falls
// back to row 2.
struct FieldSpec
{
    QStringView slot;
    QStringView key;
    QStringView label;
    QStringView icon;
    ResetFormField::Rule rule;
};

constexpr QStringView kInvalidText = u"输入包含无效字符";

// In the order of the form's texts; any required name but the first two is shown as the third.
const FieldSpec kFieldSpecs[] = {
    {PasswordResetIdentityForm::kAccountName, u"reset.accountName", u"学号", u"person",
        {u"请输入学号", kInvalidText, 256}},
    {PasswordResetIdentityForm::kName, u"reset.name", u"姓名", u"badge", {u"请输入姓名", kInvalidText, 128}},
    {PasswordResetIdentityForm::kIdentityNo, u"reset.identityNo", u"证件号", u"creditCard",
        {u"请输入证件号", kInvalidText, 64}},
};

std::size_t indexFor(QStringView requiredName)
{
    for (std::size_t i = 0; i < std::size(kFieldSpecs); ++i) {
        if (kFieldSpecs[i].slot == requiredName)
            return i;
    }
    return 2;
}

} // namespace

PasswordResetIdentityForm::PasswordResetIdentityForm(
    PasswordResetController *controller, const QString &accountName, QObject *parent)
    : PasswordResetStepForm(
        {1, u"核验基础身份", u"下一步", u"正在核验…", &PasswordResetController::identityRateSeconds,
            &PasswordResetController::submittingIdentity},
        controller, parent)
    , m_texts {ResetFormField(kFieldSpecs[0].rule), ResetFormField(kFieldSpecs[1].rule),
          ResetFormField(kFieldSpecs[2].rule)}
{
    m_texts[0].setText(text::trimmed(accountName));
    followState();
}

// Checks the given text by the slot's rule alone, whatever the form holds and whether or not
// errors are shown.
QString PasswordResetIdentityForm::fieldError(QStringView slot, const QString &text)
{
    return kFieldSpecs[indexFor(slot)].rule.message(text);
}

QString PasswordResetIdentityForm::description() const
{
    return m_required.isEmpty() ? QStringLiteral("学校当前未要求填写基础身份字段，可直接进入下一步。")
                                : QStringLiteral("请填写学校统一身份认证登记的个人信息。");
}

// Has an entry for every table row, required or not; each stays empty until showErrors() is true.
QVariantMap PasswordResetIdentityForm::errors() const
{
    QVariantMap errors;
    for (std::size_t i = 0; i < m_texts.size(); ++i)
        errors[kFieldSpecs[i].slot.toString()] = showErrors() ? m_texts[i].message() : QString();
    return errors;
}

bool PasswordResetIdentityForm::fieldsPass() const
{
    // Only required fields can block: with just the name required, a blank account name passes,
    // and with an empty list the step passes at once.
    for (const QString &required : std::as_const(m_required)) {
        if (!m_texts[indexFor(required)].message().isEmpty())
            return false;
    }
    return true;
}

void PasswordResetIdentityForm::send(PasswordResetController &controller)
{
    controller.submitIdentity(accountName(), identityNo(), name());
}

void PasswordResetIdentityForm::reset()
{
    // Does nothing while no errors are shown, so the form restarts only after they have appeared.
    if (showErrors())
        restart();
}

void PasswordResetIdentityForm::followState()
{
    const QStringList required = controller() ? controller()->requiredFields() : QStringList();
    // m_built lets the first call through even when nothing is required; later calls with an equal
    // list emit nothing.
    if (m_built && required == m_required)
        return;
    m_built = true;
    m_required = required;
    QVariantList fields;
    // Fields keep the controller's order, so of two, index 1 is marked last.
    for (qsizetype i = 0; i < required.size(); ++i) {
        const FieldSpec &spec = kFieldSpecs[indexFor(required.at(i))];
        fields.append(QVariantMap {
            {QStringLiteral("slot"), spec.slot.toString()},
            {QStringLiteral("key"), spec.key.toString()},
            {QStringLiteral("label"), spec.label.toString()},
            {QStringLiteral("icon"), spec.icon.toString()},
            {QStringLiteral("limit"), int(spec.rule.limit)},
            {QStringLiteral("last"), i == required.size() - 1},
        });
    }
    m_fields = fields;
    emit fieldsChanged();
}

} // namespace qihe::auth
