#pragma once

#include <QStringView>

// The feature switches of the bootstrap answer that the app's screens consult. A key the backend
// does not send counts as enabled.
namespace qihe::ops {

/// Password sign-in on the sign-in screen.
inline constexpr QStringView kFeatureAuthPassword = u"auth.password";
/// The password-reset entry ("忘记密码") on the sign-in screen.
inline constexpr QStringView kFeatureAuthPasswordReset = u"auth.passwordReset";
/// WeChat sign-in on the sign-in screen.
inline constexpr QStringView kFeatureAuthWechat = u"auth.wechat";
/// The grades page ("成绩与绩点").
inline constexpr QStringView kFeatureCampusGrades = u"campus.grades";
/// The exams page ("考试安排").
inline constexpr QStringView kFeatureCampusExams = u"campus.exams";
/// The campus-card page ("校园卡").
inline constexpr QStringView kFeatureCampusCard = u"campus.card";
/// The electricity sheet of the home tab.
inline constexpr QStringView kFeatureCampusElectricity = u"campus.electricity";
/// The top-up view of the electricity sheet.
inline constexpr QStringView kFeatureCampusElectricityRecharge = u"campus.electricityRecharge";
/// The top-up button of the card page.
inline constexpr QStringView kFeatureCampusCardRecharge = u"campus.cardRecharge";
/// The payment-code button of the card page.
inline constexpr QStringView kFeatureCampusCardCode = u"campus.cardCode";

} // namespace qihe::ops
