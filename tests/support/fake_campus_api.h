#pragma once

#include "features/campus/data/campus_api.h"
#include "support/fake_campus_session.h"
#include "support/scripted_http_client.h"

#include <QList>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>

namespace qihe::testing {

/// A campus runner whose replies the test gives. Every run() is recorded; it answers from
/// `handler` on a later loop turn when one is set, else it waits until the test calls answer()
/// or fail() for it. The runner's client (for the account scope) and session are fakes the test
/// may change.
class FakeCampusApi final : public campus::CampusApi
{
public:
    using Handler = std::function<Json(campus::CampusFeature, const Json &)>;

    struct Call
    {
        campus::CampusFeature feature;
        Json params;
        std::shared_ptr<QPromise<Json>> reply;
    };

    explicit FakeCampusApi(QString baseUrl = QStringLiteral("https://backend.test"));

    QCoro::Task<Json> run(campus::CampusFeature feature, Json params = Json::object()) override;

    /// Answers every later call (may throw to fail it).
    Handler handler;

    const QList<Call> &calls() const { return m_calls; }
    int count(campus::CampusFeature feature) const;
    /// Settles the pending call `index` with `data`, or with `error`.
    void answer(int index, Json data);
    void fail(int index, std::exception_ptr error);

    FakeCampusSession &fakeSession() { return *m_session; }

private:
    FakeCampusApi(std::shared_ptr<ScriptedHttpClient> client, std::shared_ptr<FakeCampusSession> session);

    QList<Call> m_calls;
    std::shared_ptr<FakeCampusSession> m_session;
};

} // namespace qihe::testing
