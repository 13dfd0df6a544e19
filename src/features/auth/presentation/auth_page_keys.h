#pragma once

#include <QStringView>

// The stable keys of the sign-in pages. QML gives them to its items as objectName, and tests find
// the items by them.
namespace qihe::auth::keys {

/// The login page itself.
inline constexpr QStringView kLogin = u"login";
/// The column of the sign-in form.
inline constexpr QStringView kLoginForm = u"login.form";
inline constexpr QStringView kLoginUsername = u"login.username";
inline constexpr QStringView kLoginPassword = u"login.password";
/// The show/hide button at the end of the password field.
inline constexpr QStringView kLoginTogglePassword = u"login.togglePassword";
/// The empty box that stands in the captcha area while no captcha is asked for.
inline constexpr QStringView kCaptchaNone = u"captcha.none";
inline constexpr QStringView kLoginCaptcha = u"login.captcha";
/// The captcha picture, a button that asks for a new picture.
inline constexpr QStringView kLoginCaptchaImage = u"login.captchaImage";
/// The empty box that stands in the failure area while no banner is shown.
inline constexpr QStringView kFailureNone = u"none";
/// The plain failure banner (no recovery banner).
inline constexpr QStringView kLoginError = u"login.error";
inline constexpr QStringView kLoginSubmit = u"login.submit";
inline constexpr QStringView kLoginActivate = u"login.activate";
inline constexpr QStringView kLoginForgotPassword = u"login.forgotPassword";
inline constexpr QStringView kLoginWechat = u"login.wechat";

/// The start panel and the failure panel of the WeChat page.
inline constexpr QStringView kWechatFailure = u"wechat.failure";
/// The first button of those panels.
inline constexpr QStringView kWechatRetry = u"wechat.retry";
/// The panel over the web view when the authorisation page failed to load.
inline constexpr QStringView kWechatLoadFailed = u"wechat.loadFailed";
/// The overlay while the sign-in is being completed.
inline constexpr QStringView kWechatCompleting = u"wechat.completing";
inline constexpr QStringView kWechatCountdown = u"wechat.countdown";
inline constexpr QStringView kWechatUsePassword = u"wechat.usePassword";

} // namespace qihe::auth::keys
