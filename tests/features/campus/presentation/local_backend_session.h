#pragma once

#include "core/network/http_client.h"
#include "core/platform/secure_storage.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "support/backend_fixture_client.h"

#include <QString>

#include <memory>

namespace qihe::testing {

/// The sample student signed in against the backend of a CTest backend fixture (QIHE_BACKEND_DIR)
/// through the app's own transport, with the campus side built as the app builds it: for the
/// screens' models over the real stack. The sign-in record stays in memory (the sign-in tests own
/// the keyring's record item); the campus side keeps its items in the store the test hands over.
/// Failures and skips are reported to the running test function; campus() stays null after them.
class LocalBackendSession final
{
public:
    /// What signOut() does with the payment the campus side may still hold.
    enum class OpenPayment {
        kept, // left as it is: the tests that never pay
        closed, // closed as checked first, so that its journal goes with the session
    };

    LocalBackendSession();
    ~LocalBackendSession();
    Q_DISABLE_COPY_MOVE(LocalBackendSession)

    /// The student number of the backend's sample student.
    static QString student();

    /// Plain access to the backend, for its test control.
    BackendFixtureClient &backend() { return m_backend; }
    /// A new app transport to the backend, trusting only the fixture's CA.
    std::shared_ptr<network::HttpClient> client() const;

    /// Resets the backend's campus data and signs in, the campus side keeping its items in
    /// `campusStore` from here on. For initTestCase(): outside the private D-Bus session with its
    /// keyring (that scripts/test starts) it skips the test case.
    void start(std::shared_ptr<platform::SecureStorage> campusStore);
    /// Signs the sample student in on a new sign-in and builds a new campus side over it.
    void signIn();
    /// Disposes the campus side, signs out where signed in and disposes the sign-in; safe to call
    /// when nothing was started.
    void signOut(OpenPayment payment = OpenPayment::kept);

    auth::AuthController *auth() const { return m_auth.get(); }
    campus::CampusController *campus() const { return m_campus.get(); }

private:
    BackendFixtureClient m_backend;
    std::shared_ptr<platform::SecureStorage> m_campusStore;
    std::unique_ptr<auth::AuthController> m_auth;
    std::unique_ptr<campus::CampusController> m_campus;
};

} // namespace qihe::testing
