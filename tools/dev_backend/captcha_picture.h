#pragma once

#include <QByteArray>

#include <string>

namespace qihe::dev_backend {

/// The letters and digits of the sign-in captcha, without those that read alike (0/O, 1/I/L, 2/Z,
/// 6/G, 8/B).
inline constexpr char captchaAlphabet[] = "34579ACDEFHJKMNPRTUVWXY";

/// A PNG picture of `answer` (characters of captchaAlphabet) with a little noise. Drawn from a
/// built-in pixel font, so it needs no fonts and no GUI application object.
QByteArray captchaPicture(const std::string &answer);

} // namespace qihe::dev_backend
