#include "features/auth/presentation/password_reset_identity_form.h"

#include "core/text/white_space.h"
#include "features/auth/application/password_reset_controller.h"
#include "features/auth/presentation/password_reset_view_rules.h"

namespace qihe::auth {

namespace {

struct FieldSpec
{
    QStringView slot;
    const char16_t *key;
    const char16_t *label;
    const char16_t *icon;
    qsizetype limit;
    const char16_t *emptyMessage;
};

// The field shown for a required name; any name but the first two is shown as the third.
const FieldSpec kFieldSpecs[] = {
    {PasswordResetIdentityForm::kAccountName, u"reset.accountName", u"学号", u"person", 256, u"请输入学号"},
    {PasswordResetIdentityForm::kName, u"reset.name", u"姓名", u"badge", 128, u"请输入姓名"},
    {PasswordResetIdentityForm::kIdentityNo, u"reset.identityNo", u"证件号", u"creditCard", 64,
        u"请输入证件号"},
};

const FieldSpec &specFor(QStringView requiredName)
{
    for (const FieldSpec &spec : kFieldSpecs) {
        if (spec.slot == requiredName)
            return spec;
    }
    return kFieldSpecs[2];
}

} // namespace

PasswordResetIdentityForm::PasswordResetIdentityForm(
    PasswordResetController *controller, const QString &accountName, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_accountName(reset_view::clipCodePoints(text::trimmed(accountName), specFor(kAccountName).limit))
{
    update();
    if (controller) {
        connect(controller, &PasswordResetController::stateChanged, this, [this] {
            update();
            emit changed();
        });
        connect(controller, &PasswordResetController::countdownChanged, this,
            &PasswordResetIdentityForm::changed);
    }
}

QString PasswordResetIdentityForm::fieldError(QStringView slot, const QString &text)
{
    if (text::isBlank(text))
        return QString::fromUtf16(specFor(slot).emptyMessage);
    if (text.contains(QChar(u'\0')))
        return QStringLiteral("输入包含无效字符");
    return {};
}

QString PasswordResetIdentityForm::caption() const
{
    return reset_view::stepCaption(1);
}

QString PasswordResetIdentityForm::title() const
{
    return QStringLiteral("核验基础身份");
}

QString PasswordResetIdentityForm::description() const
{
    return m_required.isEmpty() ? QStringLiteral("学校当前未要求填写基础身份字段，可直接进入下一步。")
                                : QStringLiteral("请填写学校统一身份认证登记的个人信息。");
}

void PasswordResetIdentityForm::setAccountName(const QString &text)
{
    edited(m_accountName, text, specFor(kAccountName).limit);
}

void PasswordResetIdentityForm::setName(const QString &text)
{
    edited(m_name, text, specFor(kName).limit);
}

void PasswordResetIdentityForm::setIdentityNo(const QString &text)
{
    edited(m_identityNo, text, specFor(kIdentityNo).limit);
}

void PasswordResetIdentityForm::edited(QString &text, const QString &edit, qsizetype limit)
{
    text = reset_view::clipCodePoints(edit, limit);
    // Always announced: a clipped edit must reach the field even when the stored text stayed.
    emit changed();
    if (m_controller)
        m_controller->clearFailureOnEdit();
}

const QString &PasswordResetIdentityForm::textOf(QStringView slot) const
{
    if (slot == kAccountName)
        return m_accountName;
    if (slot == kName)
        return m_name;
    return m_identityNo;
}

QVariantMap PasswordResetIdentityForm::errors() const
{
    QVariantMap errors;
    for (const FieldSpec &spec : kFieldSpecs) {
        const QString slot = spec.slot.toString();
        errors[slot] = m_showErrors ? fieldError(spec.slot, textOf(spec.slot)) : QString();
    }
    return errors;
}

bool PasswordResetIdentityForm::fieldsEnabled() const
{
    return m_controller && !m_controller->busy();
}

QString PasswordResetIdentityForm::submitLabel() const
{
    const int seconds = m_controller ? m_controller->identityRateSeconds() : 0;
    return seconds > 0 ? QStringLiteral("请稍候 (%1s)").arg(seconds) : QStringLiteral("下一步");
}

bool PasswordResetIdentityForm::submitEnabled() const
{
    return m_controller && !m_controller->busy() && m_controller->identityRateSeconds() <= 0
        && !m_controller->needsStatus();
}

bool PasswordResetIdentityForm::submitLoading() const
{
    return m_controller && m_controller->submittingIdentity();
}

QString PasswordResetIdentityForm::loadingLabel() const
{
    return QStringLiteral("正在核验…");
}

bool PasswordResetIdentityForm::submit()
{
    if (!m_controller || m_controller->busy())
        return false;
    m_showErrors = true;
    emit changed();
    for (const QString &required : std::as_const(m_required)) {
        const QStringView slot = specFor(required).slot;
        if (!fieldError(slot, textOf(slot)).isEmpty()) {
            emit invalid();
            return false;
        }
    }
    m_controller->submitIdentity(m_accountName, m_identityNo, m_name);
    return true;
}

void PasswordResetIdentityForm::reset()
{
    if (!m_showErrors)
        return;
    m_showErrors = false;
    emit changed();
}

void PasswordResetIdentityForm::update()
{
    const QStringList required = m_controller ? m_controller->requiredFields() : QStringList();
    if (m_built && required == m_required)
        return;
    m_built = true;
    m_required = required;
    QVariantList fields;
    for (qsizetype i = 0; i < required.size(); ++i) {
        const FieldSpec &spec = specFor(required.at(i));
        fields.append(QVariantMap {
            {QStringLiteral("slot"), spec.slot.toString()},
            {QStringLiteral("key"), QString::fromUtf16(spec.key)},
            {QStringLiteral("label"), QString::fromUtf16(spec.label)},
            {QStringLiteral("icon"), QString::fromUtf16(spec.icon)},
            {QStringLiteral("limit"), int(spec.limit)},
            {QStringLiteral("last"), i == required.size() - 1},
        });
    }
    m_fields = fields;
    emit fieldsChanged();
}

} // namespace qihe::auth
