// libFuzzer target: the server-key reader over any reply body labelled as JSON. A body must give a
// key or be refused (FormatFailure, ReplyRefused, HttpClientError); anything else is a bug. An
// accepted key also seals one request, as the transport would next.

#include "core/network/envelope.h"
#include "core/network/qt_http_client.h"
#include "core/network/server_key.h"

#include <cstddef>
#include <cstdint>

using namespace qihe;
using namespace qihe::network;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const ServerKey key = readServerKey(decodeReply(200, QByteArrayLiteral("application/json"), body));
        (void)Envelope(QStringLiteral("/api/v2/auth/login")).seal(Json::object(), key, 1'790'000'000);
    } catch (const FormatFailure &) {
    } catch (const ReplyRefused &) {
    } catch (const HttpClientError &) {
    }
    return 0;
}
