/*
 * Reads the configuration so that each member falls back on its own: one bad value leaves the
 * others as sent.
 */
#include "features/ops/domain/ops_config.h"

#include "features/ops/domain/json_rules.h"

namespace qihe::ops {

namespace {

// Must stay equal to the initializer in OpsConfig::Fields, or a default-constructed configuration
// would differ from that of an empty object.
constexpr int kDefaultRefreshCooldownSeconds = 300;
constexpr int kMaxRefreshCooldownSeconds = 86400;

} // namespace

OpsConfig::OpsConfig(Fields fields)
    : m_fields(std::move(fields))
{ }

OpsConfig OpsConfig::fromJson(const Json &object)
{
    Fields f;
    f.links = OpsLinks::fromJson(rules::member(object, "links"));
    f.aboutDisclaimer
        = rules::optionalString(rules::member(object, "aboutDisclaimer")).value_or(builtInDisclaimer());
    f.diagnosticsEnabled = rules::falseOnly(rules::member(object, "diagnosticsEnabled"));
    // The upper limit also makes the narrowing to int lossless. -5 reads 0, 100000 reads 86400,
    // and the text "60" reads 300.
    f.refreshCooldownSeconds = int(rules::clampedInteger(rules::member(object, "refreshCooldownSeconds"),
        kDefaultRefreshCooldownSeconds, 0, kMaxRefreshCooldownSeconds));
    return OpsConfig(std::move(f));
}

QString OpsConfig::builtInDisclaimer()
{
    return QStringLiteral("面向澜屿理工学院学生的民间校园服务应用。\n\n"
                          "民间开发版本，不代表学校官方应用。数据来自学校相关系统，请以学校官方系统为准。");
}

} // namespace qihe::ops
