// The live activity's attributes as both native sides code them: strict decoding, encoding in
// field order, and the content state compared and hashed by its accent.

#include "support/json_metatype.h"
#include "support/test_main.h"
#include "widget_extension/course_activity_attributes.h"

#include <QHash>
#include <QTest>

#include <limits>
#include <unordered_set>

using namespace qihe::lessonpeek;
using Json = nlohmann::ordered_json;


namespace {

// The base document that the rows vary. Its members stand in the order the encoder must produce,
// because the round trip compares dumped text and ordered_json keeps insertion order. The
// occurrenceID holds JSON text but is a single string here.
Json sample()
{
    return Json {{"occurrenceID", "[\"2024-2025-2\",1741826700000,1741832100000,\"高等数学\",\"A305\",\"王老师\"]"},
        {"title", "高等数学"}, {"location", "A305"}, {"teacher", "王老师"}, {"showAt", 1741825800000},
        {"startsAt", 1741826700000}, {"dismissAt", 1741826760000}, {"isTest", false}, {"accountScope", "2024010101"}};
}

// Replacing an existing member keeps its place in the order, while a new key such as "extra" goes
// to the end.
Json with(const char *key, Json value)
{
    Json attributes = sample();
    attributes[key] = std::move(value);
    return attributes;
}

Json without(const char *key)
{
    Json attributes = sample();
    attributes.erase(key);
    return attributes;
}

} // namespace

class TestCourseActivityAttributes : public QObject
{
    Q_OBJECT

private slots:
    // Each row varies the sample in one respect or replaces it with another JSON type. Rows that
    // must not decode carry false for hasScope, which is then not looked at.
    void decodesStrictly_data()
    {
        QTest::addColumn<Json>("coded");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<bool>("hasScope");

        QTest::addRow("complete") << sample() << true << true;
        QTest::addRow("no accountScope") << without("accountScope") << true << false;
        // For this optional member null counts the same as absence; both leave it without a value.
        QTest::addRow("accountScope null") << with("accountScope", nullptr) << true << false;
        QTest::addRow("unknown member passed over") << with("extra", Json::array({1, 2})) << true << true;
        QTest::addRow("empty location") << with("location", "") << true << true;
        // Each of these eight members is required, so it gets two failing rows: one with the key
        // erased and one with it null.
        for (const char *key : {"occurrenceID", "title", "location", "teacher", "showAt", "startsAt", "dismissAt", "isTest"}) {
            QTest::addRow("no %s", key) << without(key) << false << false;
            QTest::addRow("%s null", key) << with(key, nullptr) << false << false;
        }
        QTest::addRow("title a number") << with("title", 12) << false << false;
        QTest::addRow("teacher a list") << with("teacher", Json::array({"王老师"})) << false << false;
        QTest::addRow("showAt as text") << with("showAt", "1741825800000") << false << false;
        QTest::addRow("startsAt with a fraction") << with("startsAt", 1741826700000.5) << false << false;
        // A whole value written as 12.0 is still a floating-point number in JSON terms, so the
        // decoder has to check the stored type and not just whether the value is integral.
        QTest::addRow("dismissAt as 12.0") << with("dismissAt", 12.0) << false << false;
        // 2^63 is 9223372036854775808, one more than the largest qint64, and must be refused
        // rather than wrapped to a negative instant.
        QTest::addRow("startsAt beyond 64 bits") << with("startsAt", Json(std::uint64_t(1) << 63)) << false << false;
        QTest::addRow("isTest as 0") << with("isTest", 0) << false << false;
        QTest::addRow("isTest as text") << with("isTest", "false") << false << false;
        QTest::addRow("accountScope a number") << with("accountScope", 7) << false << false;
        // A valid object inside a list is refused too: the top level itself must be the object.
        QTest::addRow("a list") << Json::array({sample()}) << false << false;
        QTest::addRow("null") << Json() << false << false;
    }

    void decodesStrictly()
    {
        QFETCH(Json, coded);
        QFETCH(bool, decodes);
        QFETCH(bool, hasScope);
        const auto attributes = CourseActivityAttributes::fromJson(coded);
        QCOMPARE(attributes.has_value(), decodes);
        if (attributes)
            QCOMPARE(attributes->accountScope.has_value(), hasScope);
    }

    void encodesInFieldOrderAndDecodesBack_data()
    {
        QTest::addColumn<Json>("coded");
        QTest::addRow("with account") << sample();
        // The encoded text must match this input, so an absent account has to stay absent and not
        // come back as null.
        QTest::addRow("without account") << without("accountScope");
        Json extreme = with("isTest", true);
        // Both ends of the qint64 range must survive exactly. A detour through double would fail
        // here, since 2^63 - 1 rounds to 2^63.
        extreme["showAt"] = std::numeric_limits<qint64>::min();
        extreme["startsAt"] = std::numeric_limits<qint64>::max();
        QTest::addRow("test activity, extreme instants") << extreme;
    }

    void encodesInFieldOrderAndDecodesBack()
    {
        QFETCH(Json, coded);
        const auto attributes = CourseActivityAttributes::fromJson(coded);
        // A failed QVERIFY leaves the test function, so the optional is not dereferenced empty
        // below.
        QVERIFY(attributes);
        const Json encoded = attributes->toJson();
        // Comparing the dumps checks the member order and the number format along with the values,
        // and prints both texts on a mismatch.
        QCOMPARE(QString::fromStdString(encoded.dump()), QString::fromStdString(coded.dump()));
        QCOMPARE(CourseActivityAttributes::fromJson(encoded), attributes);
        QCOMPARE(attributes->title, QStringLiteral("高等数学"));
        QCOMPARE(attributes->showAt, coded["showAt"].get<qint64>());
    }

    // An empty accent in a row means that decoding must fail as a whole.
    void contentStateDecoding_data()
    {
        QTest::addColumn<Json>("coded");
        QTest::addColumn<std::optional<qint64>>("accent");
        // 4280119256 is 0xFF1D6FD8 in decimal. It exceeds the largest signed 32-bit value,
        // 2147483647, so the accent needs the wider type to stay positive.
        QTest::addRow("ARGB") << Json {{"accent", 4280119256LL}} << std::optional<qint64>(0xFF1D6FD8);
        QTest::addRow("negative") << Json {{"accent", -1}} << std::optional<qint64>(-1);
        QTest::addRow("as text") << Json {{"accent", "4280119256"}} << std::optional<qint64>();
        QTest::addRow("fraction") << Json {{"accent", 1.5}} << std::optional<qint64>();
        QTest::addRow("null") << Json {{"accent", nullptr}} << std::optional<qint64>();
        QTest::addRow("missing") << Json::object() << std::optional<qint64>();
        // The right number without its enclosing object is not accepted.
        QTest::addRow("a number alone") << Json(4280119256LL) << std::optional<qint64>();
    }

    void contentStateDecoding()
    {
        QFETCH(Json, coded);
        QFETCH(std::optional<qint64>, accent);
        const auto state = CourseActivityAttributes::ContentState::fromJson(coded);
        QCOMPARE(state.has_value(), accent.has_value());
        if (state) {
            QCOMPARE(state->accent, *accent);
            // The encoded state must hold the accent and no other member to match the input text.
            QCOMPARE(QString::fromStdString(state->toJson().dump()), QString::fromStdString(coded.dump()));
        }
    }

    void contentStatesCompareAndHashByAccent()
    {
        using State = CourseActivityAttributes::ContentState;
        // c differs from a only in its top byte, so a comparison that ignored that byte would fail
        // here.
        const State a {0xFF1D6FD8}, b {0xFF1D6FD8}, c {0x001D6FD8};
        QVERIFY(a == b);
        QVERIFY(!(a == c));
        QCOMPARE(qHash(a), qHash(b));
        // QSet hashes through qHash and unordered_set through std::hash, so both must agree for
        // equal states; otherwise a set could keep duplicates.
        QCOMPARE(std::hash<State>()(a), std::hash<State>()(b));
        QSet<State> set {a, b, c};
        // Of the three states a and b collapse into one, leaving two elements.
        QCOMPARE(set.size(), 2);
        std::unordered_set<State> standard {a, b, c};
        QCOMPARE(standard.size(), std::size_t(2));
    }
};

QIHE_TEST_APPLESS_MAIN(TestCourseActivityAttributes)
#include "tst_course_activity_attributes.moc"
