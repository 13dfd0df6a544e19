// libFuzzer target: the sign-in readers over any JSON text, read as the app reads replies. Each
// reader must give its record or refuse with its own failure (AuthFailure, or the plain format and
// type errors of the captcha and link readers); anything else is a bug. A challenge that reads
// also takes tickets from its own service address and from the text of the input.

#include "core/text/json.h"
#include "features/auth/domain/auth_failure.h"
#include "features/auth/domain/auth_session.h"
#include "features/auth/domain/format_error.h"
#include "features/auth/domain/login_captcha_challenge.h"
#include "features/auth/domain/type_error.h"
#include "features/auth/domain/validated_https_url.h"
#include "features/auth/domain/wechat_challenge.h"
#include "whole_or_refused.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

using namespace qihe;
using namespace qihe::auth;

namespace {

using Reader = WholeOrRefused<AuthFailure, FormatError, TypeError>;

const async::Instant kNow {std::chrono::seconds(1'790'000'000)};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::optional<Json> value = parseJsonOrNone(text);
    if (!value)
        return 0;
    std::optional<AuthSession> session;
    Reader::run([&] { session = AuthSession::fromJson(*value, kNow); });
    if (session) {
        // The stored form reads back as the same session, its expiry cut to the second.
        std::optional<async::Instant> expiry = session->expiresAt();
        if (expiry)
            expiry = async::Instant(std::chrono::duration_cast<std::chrono::seconds>(expiry->time_since_epoch()));
        const AuthSession expected(session->accessToken(), session->username(), session->source(), expiry);
        try {
            if (!(AuthSession::fromJson(session->toJson(), kNow) == expected))
                __builtin_trap();
        } catch (const AuthFailure &) {
            __builtin_trap();
        }
        (void)session->isExpired(kNow);
        (void)session->needsRefresh(kNow);
    }
    Reader::run([&] {
        const WechatChallenge challenge = WechatChallenge::fromJson(*value, kNow);
        (void)challenge.ticketFromRedirect(challenge.serviceUrl());
        if (value->is_object() && value->contains("redirect") && (*value)["redirect"].is_string())
            (void)challenge.ticketFromRedirect(fromUtf8((*value)["redirect"].get<std::string>()));
    });
    Reader::run([&] { LoginCaptchaChallenge::fromJson(*value, kNow); });
    Reader::run([&] { validatedHttpsUrl(*value); });
    return 0;
}
