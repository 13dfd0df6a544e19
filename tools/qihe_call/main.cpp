// qihe_call: one encrypted backend call from the command line, for debugging a backend.
//
//   qihe_call [--ca-file F] ORIGIN PATH JSON [--read-only]
//
// Prints the reply's data object as JSON and exits 0, or prints the failure's status, code and
// message and exits 1 (2 for bad arguments). Never prints keys or tokens of its own.

#include "core/network/api_base_url.h"
#include "core/network/platform_client.h"
#include "core/network/v2_failure.h"
#include "core/network/v2_transport.h"
#include "core/text/json.h"

#include <qihe/build_settings.h>

#include <QCoreApplication>
#include <QCoroTask>

#include <cstdio>
#include <optional>
#include <string>

using namespace qihe;
using namespace qihe::network;

namespace {

// The tool prints payloads, never secrets: members that hold tokens, tickets or passwords, and any
// text that looks like one of the backend's access tokens, are shown as "[redacted]".
bool isSecretMember(const std::string &name)
{
    static const char *const kSecretWords[] = {"token", "ticket", "password", "secret", "captcha", "key"};
    const QString lower = QString::fromStdString(name).toLower();
    for (const char *word : kSecretWords) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

Json redacted(const Json &value)
{
    if (value.is_object()) {
        // The names are already unique: the members go straight into the ordered object's list,
        // since inserting by name compares each with every earlier one.
        Json out = Json::object();
        auto &members = static_cast<Json::object_t::Container &>(out.get_ref<Json::object_t &>());
        members.reserve(value.size());
        for (const auto &[name, member] : value.items())
            members.emplace_back(name, isSecretMember(name) && !member.is_null() ? Json("[redacted]") : redacted(member));
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto &item : value)
            out.push_back(redacted(item));
        return out;
    }
    if (value.is_string() && value.get_ref<const std::string &>().rfind(build::kAccessTokenPrefix, 0) == 0)
        return "[redacted]";
    return value;
}

int usage(const char *problem)
{
    std::fprintf(
        stderr, "qihe_call: %s\nusage: qihe_call [--ca-file F] ORIGIN PATH JSON [--read-only]\n", problem);
    return 2;
}

QCoro::Task<int> call(QString origin, QString caFile, QString path, Json body, bool readOnly)
{
    auto client = platformClient(HttpClientOptions {.baseUrl = origin, .extraCaFile = caFile});
    V2Transport transport(client);
    int code = 0;
    try {
        const Json data = co_await transport.post(path, body, readOnly);
        std::printf("%s\n", redacted(data).dump(2).c_str());
    } catch (const V2Failure &failure) {
        std::printf("%lld %s %s\n", static_cast<long long>(failure.status()), qPrintable(failure.code()),
            qPrintable(failure.message()));
        code = 1;
    } catch (const std::exception &) {
        // The transport turns every failure into a V2Failure; anything else is a fault of this tool.
        std::printf("0 internal 调用失败\n");
        code = 1;
    }
    client->close();
    co_return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString caFile;
    bool readOnly = false;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--ca-file")) {
            if (i + 1 >= args.size())
                return usage("--ca-file needs a file");
            caFile = args[++i];
        } else if (args[i] == QLatin1String("--read-only")) {
            readOnly = true;
        } else {
            positional.append(args[i]);
        }
    }
    if (positional.size() != 3)
        return usage("expected ORIGIN PATH JSON");
    try {
        checkedApiBaseUrl(positional[0]);
    } catch (const InvalidApiBaseUrl &error) {
        return usage(error.what());
    }
    const std::string bodyText = positional[2].toStdString();
    std::optional<Json> parsed = parseJsonOrNone(bodyText);
    if (!parsed)
        return usage("JSON does not parse");
    Json body = std::move(*parsed);
    if (!body.is_object())
        return usage("JSON must be an object");
    QString path = positional[1];
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return QCoro::waitFor(call(positional[0], caFile, path, body, readOnly));
}
