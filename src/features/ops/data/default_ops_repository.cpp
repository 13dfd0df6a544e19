/*
 * Connects the backend calls, the device store and the diagnostics reporter, turning raw JSON into
 * domain values. Public methods only pass the shared state to free coroutines, so a call under way
 * never touches the repository object itself. Fetched and stored updates go through the same check
 * before use. Bootstrap and update checks then refresh the last answer in the state and write it
 * with the force lock, which the restore reads back on the next start. Feedback keeps its receipts
 * in the state and the store, and the receipt history is filtered by them.
 */
#include "features/ops/data/default_ops_repository.h"

#include "core/text/white_space.h"
#include "features/ops/domain/format_error.h"
#include "features/ops/domain/json_rules.h"

#include <QCoroFuture>

#include <stdexcept>

namespace qihe::ops {

// Lives until the repository and the last coroutine holding a StatePtr have let go of it. Its
// members change between suspensions of those coroutines, so a value read before a co_await may be
// outdated after it.
struct DefaultOpsRepository::State
{
    State(std::shared_ptr<OpsApi> api, std::shared_ptr<OpsStore> store, const async::Clock &clock,
        QStringList tokenPrefixes)
        : api(std::move(api))
        , store(std::move(store))
        , reporter(clock, std::move(tokenPrefixes))
    { }

    std::shared_ptr<OpsApi> api;
    std::shared_ptr<OpsStore> store;
    DiagnosticsReporter reporter;
    /// The data object of the last bootstrap answer (fetched or stored); its "update" member
    /// follows the update checks.
    Json lastBootstrapData = Json::object();
    /// Newest first, at most kMaxReceiptTokens.
    QStringList receiptTokens;
};

namespace {

using StatePtr = std::shared_ptr<DefaultOpsRepository::State>;
using rules::member;

constexpr char kPlatform[] = "ios";
constexpr char kChannel[] = "stable";

bool isText(const Json &value, std::string_view expected)
{
    // The type test has to come first: get_ref to a string may only be taken from a value that is
    // one.
    return value.is_string() && value.get_ref<const std::string &>() == expected;
}

// The update object checked against the installed build.
UpdateDecision checkedDecision(const Json &value, const AppIdentity &identity)
{
    // A null or any other non-object is an error here, not "no update"; a reply that offers
    // nothing must still be an object.
    if (!value.is_object())
        throw FormatError(kInvalidUpdateResponseMessage);
    UpdateDecision decision = UpdateDecision::fromJson(value);
    const std::optional<ReleaseArtifact> &target = decision.target();
    if (!target)
        return decision;
    // Comes before the build comparison, so a release for another platform or channel is refused
    // even when its build number is already reached.
    if (target->platform() != QLatin1String(kPlatform) || target->channel() != QLatin1String(kChannel))
        throw FormatError(kArtifactMismatchMessage);
    // With build 9 installed, a target of build 10 is still offered, while build 9 or 8 falls
    // through to the empty decision below.
    if (identity.buildNumber() < target->buildNumber())
        return decision;
    // Already installed (or newer): nothing to offer, but the release stays known as the latest.
    UpdateDecision::Fields none;
    // A latest release named by the answer itself wins; the target only fills the gap. The time of
    // the check is carried over as well, so only the offer is lost.
    none.currentLatest = decision.currentLatest() ? decision.currentLatest() : target;
    none.checkedAt = decision.checkedAt();
    return UpdateDecision(std::move(none));
}

// A stored record written for this platform and channel.
bool matches(const Json &record)
{
    // cache() writes the channel from the identity, which is "stable", so its own records pass. A
    // null record, as written for a cleared lock, fails at the object test.
    return record.is_object() && isText(member(record, "platform"), kPlatform)
        && isText(member(record, "channel"), kChannel);
}

// The non-empty texts of a stored array, in order.
QStringList storedTexts(const Json &value)
{
    QStringList texts;
    if (!value.is_array())
        return texts;
    // Elements that yield no text are passed over, so one bad entry does not cost the rest of the
    // list.
    for (const Json &element : value) {
        if (auto text = rules::optionalString(element))
            texts.append(std::move(*text));
    }
    return texts;
}

Json textArray(const QStringList &texts)
{
    Json array = Json::array();
    for (const QString &text : texts)
        array.push_back(toUtf8(text));
    return array;
}

// Keeps the last bootstrap data for this build, and the forced update (or clears an earlier lock).
// Whatever goes wrong here, the fetched answer is used all the same.
QCoro::Task<> cache(StatePtr state, AppIdentity identity, UpdateDecision decision)
{
    Json cached = Json::object();
    cached["platform"] = kPlatform;
    cached["channel"] = toUtf8(identity.channel());
    cached["buildNumber"] = identity.buildNumber();
    // Taken from the state, not from a parameter: callers must have put the new answer into
    // lastBootstrapData before they start this coroutine.
    cached["data"] = state->lastBootstrapData;
    // Stays null unless the decision is forced. The null is written too, and that is what ends an
    // earlier lock.
    Json lock;
    if (decision.policy() == UpdatePolicy::force) {
        lock = Json::object();
        lock["platform"] = kPlatform;
        lock["channel"] = toUtf8(identity.channel());
        // The lock keeps the raw update object, not the checked decision, so that a restore can
        // run checkedDecision() on it again against the build installed by then.
        lock["update"] = member(state->lastBootstrapData, "update");
    }
    Json changes = Json::object();
    changes["cachedBootstrapJson"] = std::move(cached);
    changes["lockedForceUpdateJson"] = std::move(lock);
    try {
        auto writing = state->store->write(std::move(changes));
        co_await std::move(writing);
    } catch (...) {
        // The store is only a head start for the next run.
    }
}

QCoro::Task<OpsBootstrap> fetchBootstrap(StatePtr state, AppIdentity identity)
{
    auto call = state->api->bootstrap(identity);
    Json data = co_await std::move(call);
    // An answer without a usable update decision is refused whole.
    UpdateDecision decision = checkedDecision(member(data, "update"), identity);
    // Must be built before the next lines move the data and the decision away. Up to this point
    // nothing in the state has changed, so a refused answer leaves the earlier one in place.
    OpsBootstrap bootstrap = OpsBootstrap::fromJson(data, decision);
    state->lastBootstrapData = std::move(data);
    auto caching = cache(state, identity, std::move(decision));
    // The caller gets its result only once the write has ended, but a failed write does not reach
    // it, since cache() swallows the exception.
    co_await std::move(caching);
    co_return bootstrap;
}

QCoro::Task<UpdateDecision> fetchDecision(StatePtr state, AppIdentity identity)
{
    auto call = state->api->checkUpdate(identity);
    Json update = co_await std::move(call);
    UpdateDecision decision = checkedDecision(update, identity);
    // Only the update member is replaced, and only after the check has passed; the other members
    // of the last bootstrap answer are stored again as they were.
    state->lastBootstrapData["update"] = std::move(update);
    auto caching = cache(state, identity, decision);
    co_await std::move(caching);
    co_return decision;
}

QCoro::Task<AppIdentity> identityOf(QFuture<AppIdentity> identity)
{
    // Awaited as a plain completion first: a future that ends without a value must fail the
    // restore, not read a missing result.
    QFuture<void> settled(identity);
    co_await settled;
    // Covers both a cancelled future and one that finished with no result; result() may only be
    // called once neither is the case.
    if (identity.isCanceled() || identity.resultCount() < 1)
        throw std::runtime_error("the app identity did not arrive");
    co_return identity.result();
}

QCoro::Task<OpsState> restoreState(StatePtr state, QFuture<AppIdentity> pendingIdentity)
{
    // Both are under way at once; either failure fails the restore.
    auto reading = state->store->read();
    auto waiting = identityOf(std::move(pendingIdentity));
    const Json stored = co_await std::move(reading);
    const AppIdentity identity = co_await std::move(waiting);

    QStringList tokens = storedTexts(member(stored, "feedbackReceiptTokens"));
    // The stored list is newest first, so the front is kept: of 25 stored receipts the last five,
    // the oldest, are left out.
    state->receiptTokens = tokens.mid(0, kMaxReceiptTokens);

    UpdateDecision decision;
    const Json &cached = member(stored, "cachedBootstrapJson");
    const Json &cachedData = member(cached, "data");
    // The cached answer counts only for the very build that wrote it: data stored by build 8 is
    // ignored once build 9 runs. The lock further down has no such condition.
    if (matches(cached) && rules::integer(member(cached, "buildNumber")) == identity.buildNumber()
        && cachedData.is_object()) {
        state->lastBootstrapData = cachedData;
        try {
            // Unlike a fetched answer, stored data with an unusable update is not refused whole:
            // the other members stay in use and only the decision falls back to the default one.
            decision = checkedDecision(member(cachedData, "update"), identity);
        } catch (...) {
            decision = UpdateDecision();
        }
    }

    // A forced update holds across restarts and builds until the forced build is installed, which
    // the check turns into none.
    const Json &lock = member(stored, "lockedForceUpdateJson");
    if (matches(lock)) {
        try {
            UpdateDecision locked = checkedDecision(member(lock, "update"), identity);
            // A lock on build 12 overrides the cached decision while build 11 is installed. Once
            // build 12 runs, the check gives a decision that is no longer forced, and the cached
            // one stands.
            if (locked.policy() == UpdatePolicy::force)
                decision = std::move(locked);
        } catch (...) {
            // An unreadable lock leaves the cached decision.
        }
    }

    OpsState::Local local;
    local.ignoredBuild = rules::integer(member(stored, "ignoredBuild"));
    local.diagnosticsOptIn = rules::falseOnly(member(stored, "diagnosticsOptIn"));
    local.readRevisionKeys = TextSet::fromList(storedTexts(member(stored, "readRevisionKeys")));
    local.dismissedRevisionKeys = TextSet::fromList(storedTexts(member(stored, "dismissedRevisionKeys")));
    co_return OpsState(
        OpsBootstrap::fromJson(state->lastBootstrapData, std::move(decision)), std::move(local));
}

// The list goes straight to the caller; neither the state nor the store keeps a copy.
QCoro::Task<QList<AppAnnouncement>> fetchAnnouncements(StatePtr state, AppIdentity identity)
{
    auto call = state->api->announcements(std::move(identity));
    const Json items = co_await std::move(call);
    co_return OpsBootstrap::parseAnnouncements(items);
}

QCoro::Task<FeedbackSubmitResult> sendFeedback(StatePtr state, AppIdentity identity, QString category,
    std::optional<QString> contact, QString content, bool includeDiagnostics)
{
    Json fields = Json::object();
    fields["category"] = toUtf8(category);
    // Redacted before it enters the request, by the same redactor that cleans error reports.
    fields["content"] = toUtf8(state->reporter.redact(text::trimmed(content)));
    if (contact) {
        const QString trimmedContact = text::trimmed(*contact);
        // A contact of white space only counts as none, and the member is then left out, not sent
        // empty.
        if (!trimmedContact.isEmpty())
            fields["contact"] = toUtf8(trimmedContact);
    }
    // The context is missing until an error has been reported, and again after the opt-in was
    // turned off; the feedback then goes without diagnostics.
    if (includeDiagnostics && state->reporter.errorContext())
        fields["diagnostics"] = state->reporter.errorContext()->toJson();

    auto call = state->api->submitFeedback(std::move(identity), std::move(fields));
    const Json reply = co_await std::move(call);
    // Without a receipt the submission is reported as failed, because the history could never find
    // the entry again.
    const std::optional<QString> token = rules::optionalString(reply);
    if (!token)
        throw FormatError(QStringView());

    QStringList tokens {*token};
    // Read after the reply has arrived, so a receipt added by another call in the meantime is
    // kept. From [A, B, C], a new D gives [D, A, B, C] and a repeated B gives [B, A, C]. With the
    // list full, a new receipt pushes out the oldest.
    for (const QString &earlier : std::as_const(state->receiptTokens)) {
        if (earlier != *token && tokens.size() < kMaxReceiptTokens)
            tokens.append(earlier);
    }
    // Set before the write, so the receipt works for the rest of this run even if the store fails.
    state->receiptTokens = tokens;

    Json changes = Json::object();
    changes["feedbackReceiptTokens"] = textArray(tokens);
    // The backend already has the feedback, so a failed write must not look like a failed
    // submission; it only adds a message to the successful result.
    bool kept = true;
    try {
        auto writing = state->store->write(std::move(changes));
        co_await std::move(writing);
    } catch (...) {
        kept = false;
    }
    if (!kept)
        co_return FeedbackSubmitResult::succeeded(*token, kReceiptNotStoredMessage.toString());
    co_return FeedbackSubmitResult::succeeded(*token);
}

QCoro::Task<QList<FeedbackReceiptItem>> fetchFeedback(StatePtr state)
{
    // A copy, since a submission may change the list while the call is under way; the reply is
    // then filtered by exactly the receipts that were asked for. With none, the backend is not
    // called.
    const QStringList tokens = state->receiptTokens;
    if (tokens.isEmpty())
        co_return QList<FeedbackReceiptItem>();
    auto call = state->api->myFeedback(tokens);
    const Json items = co_await std::move(call);
    if (!items.is_array())
        throw FormatError(QStringView());
    // Only entries of this device's own receipts, whatever else the backend sends.
    QList<FeedbackReceiptItem> history;
    for (const Json &item : items) {
        if (!item.is_object())
            continue;
        const Json &token = member(item, "receiptToken");
        if (token.is_string() && tokens.contains(rules::plainText(token)))
            history.append(FeedbackReceiptItem::fromJson(item));
    }
    co_return history;
}

QCoro::Task<> sendReport(StatePtr state, AppIdentity identity, ReportedError error, QString stackTrace,
    QString level, QString route)
{
    // The report is remembered as soon as it is prepared. If the call below fails, the same error
    // is still dropped as a duplicate until its time is up.
    std::optional<Json> report = state->reporter.prepare(error, stackTrace, level, route);
    if (!report)
        co_return;
    auto call = state->api->report(std::move(identity), std::move(*report));
    co_await std::move(call);
}

// Writes one setting under its own key. Unlike in cache(), a failed write reaches the caller.
QCoro::Task<> writeMember(StatePtr state, std::string key, Json value)
{
    Json changes = Json::object();
    changes[key] = std::move(value);
    auto writing = state->store->write(std::move(changes));
    co_await std::move(writing);
}

} // namespace

DefaultOpsRepository::DefaultOpsRepository(std::shared_ptr<OpsApi> api, std::shared_ptr<OpsStore> store,
    const async::Clock &clock, QStringList tokenPrefixes)
    : m_state(std::make_shared<State>(std::move(api), std::move(store), clock, std::move(tokenPrefixes)))
{ }

DefaultOpsRepository::~DefaultOpsRepository() = default;

QCoro::Task<OpsBootstrap> DefaultOpsRepository::bootstrap(AppIdentity identity)
{
    return fetchBootstrap(m_state, std::move(identity));
}

QCoro::Task<OpsState> DefaultOpsRepository::restore(QFuture<AppIdentity> identity)
{
    return restoreState(m_state, std::move(identity));
}

QCoro::Task<UpdateDecision> DefaultOpsRepository::checkUpdate(AppIdentity identity)
{
    return fetchDecision(m_state, std::move(identity));
}

QCoro::Task<QList<AppAnnouncement>> DefaultOpsRepository::announcements(AppIdentity identity)
{
    return fetchAnnouncements(m_state, std::move(identity));
}

QCoro::Task<FeedbackSubmitResult> DefaultOpsRepository::submitFeedback(AppIdentity identity, QString category,
    std::optional<QString> contact, QString content, bool includeDiagnostics)
{
    return sendFeedback(m_state, std::move(identity), std::move(category), std::move(contact),
        std::move(content), includeDiagnostics);
}

QCoro::Task<QList<FeedbackReceiptItem>> DefaultOpsRepository::myFeedback()
{
    return fetchFeedback(m_state);
}

QCoro::Task<> DefaultOpsRepository::reportError(
    AppIdentity identity, ReportedError error, QString stackTrace, QString level, QString route)
{
    return sendReport(m_state, std::move(identity), std::move(error), std::move(stackTrace), std::move(level),
        std::move(route));
}

QCoro::Task<> DefaultOpsRepository::saveRead(TextSet keys)
{
    // The key must match the one restoreState() reads. The value is the whole set, so callers pass
    // every key, not just the new ones.
    return writeMember(m_state, "readRevisionKeys", textArray(keys.values()));
}

QCoro::Task<> DefaultOpsRepository::saveDismissed(TextSet keys)
{
    return writeMember(m_state, "dismissedRevisionKeys", textArray(keys.values()));
}

QCoro::Task<> DefaultOpsRepository::saveIgnoredBuild(qint64 build)
{
    return writeMember(m_state, "ignoredBuild", build);
}

QCoro::Task<> DefaultOpsRepository::saveDiagnosticsOptIn(bool optIn)
{
    // The context goes at once, whatever becomes of the write.
    if (!optIn)
        m_state->reporter.clearContext();
    return writeMember(m_state, "diagnosticsOptIn", optIn);
}

} // namespace qihe::ops
