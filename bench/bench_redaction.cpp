// Redacting a million characters of the shapes that once took minutes (a web page can hand any of
// them to an error report), each beside a plain nlohmann parse of a JSON reply of the same number
// of bytes measured in the same run. Report the ratios, not the absolute times.

#include "features/ops/data/redaction.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <iterator>
#include <string>

using namespace qihe::ops;

namespace {

constexpr qsizetype kLength = 1000000;

// `unit` repeated up to exactly kLength characters.
QString repeated(QStringView unit)
{
    QString text;
    text.reserve(kLength);
    while (text.size() + unit.size() <= kLength)
        text.append(unit);
    text.append(unit.first(kLength - text.size()));
    return text;
}

// Each shape is its unit repeated to kLength characters.
struct Shape
{
    const char *name;
    QStringView unit;
};

constexpr Shape kShapes[] = {
    {"bearer_without_spaces", u"Bearer"},
    {"bearer_after_bearer", u"Bearer "},
    {"key_value_runs", u"name=value&"},
    {"quoted_values", u"password=\"x,"},
    {"deep_json_like", u"{\"k\":["},
    {"arrays_under_keys", u"token:[\"a\"],"},
    {"plain_message", u"网络连接失败 at CampusApi.fetch (campus_api.cpp:120) "},
};

void redact(benchmark::State &state)
{
    const Redactor redactor(Redactor::backendTokenPrefixes());
    const Shape &shape = kShapes[state.range(0)];
    const QString text = repeated(shape.unit);
    state.SetLabel(shape.name);
    for (auto _ : state)
        benchmark::DoNotOptimize(redactor.redact(text));
    state.SetBytesProcessed(state.iterations() * kLength);
}
BENCHMARK(redact)->DenseRange(0, std::size(kShapes) - 1)->Unit(benchmark::kMillisecond);

// A reply of campus rows of kLength bytes.
std::string jsonOfLength()
{
    std::string text = "[";
    for (int i = 0; text.size() < kLength - 200; ++i) {
        if (i > 0)
            text += ',';
        text += R"({"course":"高等数学)" + std::to_string(i) + R"(","teacher":"李老师","week":)"
            + std::to_string(i % 18) + R"(,"room":"A-101","credit":4.5,"tags":["必修","线上"]})";
    }
    text += ']';
    text.append(kLength - text.size(), ' ');
    return text;
}

void parseJson(benchmark::State &state)
{
    const std::string text = jsonOfLength();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(state.iterations() * qint64(text.size()));
}
BENCHMARK(parseJson)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
