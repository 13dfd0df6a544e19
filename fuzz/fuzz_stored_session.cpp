// libFuzzer target: the stored sign-in record's reader over any stored text. A text gives a
// session, a record of another backend, or a bad record (which a read deletes); it never throws.
// A session that reads is written back in the record's form and must read back unchanged.

#include "features/auth/data/secure_session_store.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

using namespace qihe;
using namespace qihe::auth;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const async::Instant now {std::chrono::seconds(1'790'000'000)};
    const QString origin = QStringLiteral("https://backend.test");
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    SecureSessionStore::Verdict verdict = SecureSessionStore::judge(text, origin, now);
    // Written back twice: the first write may cut the expiry to the second, the second changes nothing.
    for (int round = 0; round < 2 && verdict.kind == SecureSessionStore::Verdict::accepted; ++round) {
        Json record = Json::object();
        record["schemaVersion"] = 2;
        record["origin"] = toUtf8(origin);
        record["session"] = verdict.session->toJson();
        SecureSessionStore::Verdict again = SecureSessionStore::judge(fromUtf8(compactJson(record)), origin, now);
        if (again.kind != SecureSessionStore::Verdict::accepted)
            __builtin_trap();
        if (round == 1 && !(*again.session == *verdict.session))
            __builtin_trap();
        verdict = std::move(again);
    }
    return 0;
}
