// libFuzzer target: the reply opener, from the bytes the HTTP client receives to the data object
// or the failure that a call ends with. The first byte picks the status and whether the rest is a
// raw reply body, or a plaintext sealed under the request's own reply key, so that the checks
// after decryption see arbitrary JSON too ("@id" in a plaintext stands for the request's fresh id,
// so that inputs get past the request id check). Every input must end as data, a backend's V2Failure, or
// a refusal (FormatFailure, ReplyRefused, HttpClientError); a crash, any other exception or a
// sanitizer report is a bug. A failure is copied and written out as the app would.

#include "core/network/envelope.h"
#include "core/network/qt_http_client.h"
#include "core/network/v2_failure.h"
#include "support/raw_reply.h"

#include <cstddef>
#include <cstdint>

using namespace qihe;
using namespace qihe::network;

namespace {

const int kStatuses[] = {200, 201, 302, 400, 401, 404, 500, 0};

void open(const Envelope &envelope, int status, const QByteArray &body)
{
    try {
        const HttpResponse response = decodeReply(status, QByteArrayLiteral("application/json"), body);
        if (isStaleEnvelopeReply(response))
            return;
        const Json data = envelope.open(response);
        (void)compactJson(data);
    } catch (const V2Failure &failure) {
        const V2Failure copy = failure;
        (void)compactJson(copy.details());
        (void)copy.toString();
    } catch (const FormatFailure &) {
    } catch (const ReplyRefused &) {
    } catch (const HttpClientError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int status = kStatuses[data[0] % std::size(kStatuses)];
    const bool sealed = data[0] & 0x80;
    QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const Envelope envelope(QStringLiteral("/api/v2/auth/login"));
    if (sealed)
        rest = testing::rawReplyBody(envelope, rest.replace("@id", envelope.requestId().toUtf8()));
    open(envelope, status, rest);
    return 0;
}
