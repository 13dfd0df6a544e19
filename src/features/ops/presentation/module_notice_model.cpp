/*
 * Derives a feature's banner from its switch. The model keeps only the key and looks the switch up
 * on each read, so a changed signal from the controller is all it takes to refresh the banner.
 */
#include "features/ops/presentation/module_notice_model.h"

#include "core/text/white_space.h"
#include "features/ops/application/ops_controller.h"

namespace qihe::ops {

ModuleNotice moduleNoticeOf(const FeatureToggle &toggle)
{
    // Trimming comes first so that a notice of blanks alone counts as empty and shows no banner
    // for an enabled feature.
    const QString notice = text::trimmed(toggle.notice());
    if (toggle.enabled() && notice.isEmpty())
        return {};
    NoticeTone tone = NoticeTone::info;
    // Being disabled outweighs the severity: a disabled feature with severity warning still gets
    // the error tone.
    if (!toggle.enabled() || toggle.severity() == AnnouncementSeverity::danger)
        tone = NoticeTone::error;
    else if (toggle.severity() == AnnouncementSeverity::warning)
        tone = NoticeTone::warning;
    return {
        true,
        toggle.enabled() ? QStringLiteral("功能提示") : QStringLiteral("该功能暂时停用"),
        notice.isEmpty() ? QStringLiteral("学校上游服务或本功能正在维护，请稍后再试。") : notice,
        tone,
    };
}

ModuleNoticeModel::ModuleNoticeModel(OpsController *ops, QString featureKey, QObject *parent)
    : QObject(parent)
    , m_ops(ops)
    , m_featureKey(std::move(featureKey))
{
    connect(m_ops, &OpsController::changed, this, &ModuleNoticeModel::changed);
}

ModuleNotice ModuleNoticeModel::notice() const
{
    return moduleNoticeOf(m_ops->feature(m_featureKey));
}

} // namespace qihe::ops
