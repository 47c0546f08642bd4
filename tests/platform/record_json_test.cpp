/*
 * Checks that records listing their fields in VisitFields turn into compact JSON and come back
 * unchanged, and that missing or mistyped input leaves the affected fields as they were. Profile
 * covers the field types under test, with Settings nested in it both directly and in a list.
 * Sample gives its fields non-default values, so a field that a read skipped or reset shows up
 * when whole records are compared. LogCapture counts the messages each read leaves behind.
 */
#include "platform/json/record_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/log/log.h"

using engine::FromJson;
using engine::LogCapture;
using engine::LogLevel;
using engine::ToJson;
using ::testing::HasSubstr;

namespace {

enum class Theme { Day = 0, Night = 1, Desert = 2 };

struct Settings {
    bool music = true;
    float sensitivity = 1.0f;
    // One list of names and references can serve both writing and reading, since the visitor type
    // is open and the members are passed as lvalues. The order of the calls sets the order of the
    // keys in the text.
    template <class V>
    void VisitFields(V& v) {
        v("music", music);
        v("sensitivity", sensitivity);
    }
    bool operator==(const Settings&) const = default;
};

struct Profile {
    bool vip = false;
    bool firstOpen = true;
    int coins = 0;
    float volume = 0.8f;
    double playTime = 0;
    std::string name = "Player";
    std::vector<int> ownedSkins{0};
    Theme theme = Theme::Day;
    Settings settings;
    std::vector<std::string> tags;
    std::vector<Settings> history;
    template <class V>
    void VisitFields(V& v) {
        v("vip", vip);
        v("firstOpen", firstOpen);
        v("coins", coins);
        v("volume", volume);
        v("playTime", playTime);
        v("name", name);
        v("ownedSkins", ownedSkins);
        v("theme", theme);
        v("settings", settings);
        v("tags", tags);
        v("history", history);
    }
    bool operator==(const Profile&) const = default;
};

Profile Sample() {
    Profile p;
    p.vip = true;
    p.firstOpen = false;
    // INT_MIN is the far end of the range, and its magnitude does not fit in a positive int.
    p.coins = INT_MIN;
    p.volume = 0.1f;
    p.playTime = 0.1;
    // Text with a non-ASCII letter, quotes and a newline, so both UTF-8 and escaping are
    // exercised.
    p.name = "Zoë \"q\"\n";
    p.ownedSkins = {0, 3, 7};
    p.theme = Theme::Desert;
    p.settings = {false, 2.5f};
    p.tags = {"a", ""};
    p.history = {{true, 0.25f}, {false, -1.0f}};
    return p;
}

TEST(RecordJson, WritesCompactJsonInFieldOrder) {
    EXPECT_EQ(
        ToJson(Profile{}),
        R"({"vip":false,"firstOpen":true,"coins":0,"volume":0.8,"playTime":0.0,"name":"Player",)"
        R"("ownedSkins":[0],"theme":0,"settings":{"music":true,"sensitivity":1.0},"tags":[],"history":[]})");
}

TEST(RecordJson, RoundTrips) {
    const Profile sample = Sample();
    Profile read;
    ASSERT_TRUE(FromJson(ToJson(sample), read));
    EXPECT_EQ(read, sample);

    Profile badText;
    badText.name = "ab\xff";
    // The byte FF cannot occur in UTF-8; it is written as EF BF BD, the encoding of the
    // replacement character U+FFFD.
    EXPECT_THAT(ToJson(badText), HasSubstr("\"ab\xEF\xBF\xBD\"")) << "bad UTF-8 must not throw out of a save";

    // Floats come back bit for bit, including one whose shortest text does not survive a double.
    for (float f : {0.1f, 1.0f / 3.0f, -0.0f, FLT_MIN, FLT_MAX, std::numeric_limits<float>::denorm_min(),
                    std::bit_cast<float>(0x15ae43fdu)}) {
        Profile p;
        p.volume = f;
        Profile q;
        // Neither the default nor a tested value, so a volume that was never read cannot pass.
        q.volume = 42.0f;
        ASSERT_TRUE(FromJson(ToJson(p), q));
        // Compared as bits because == takes -0.0f and 0.0f as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(q.volume), std::bit_cast<std::uint32_t>(f)) << ToJson(p);
    }
}

TEST(RecordJson, MissingFieldsKeepValuesAndUnknownKeysAreIgnored) {
    LogCapture log;
    Profile p;
    // A partial nested object is merged: settings.music changes while sensitivity keeps 1.0. The
    // unknown key is skipped without a message, with its whole nested object.
    ASSERT_TRUE(FromJson(R"({"coins":12,"unknownKey":{"x":1},"settings":{"music":false},"vip":"yes"})", p));
    Profile expected;
    expected.coins = 12;
    expected.settings.music = false;
    EXPECT_EQ(p, expected);
    EXPECT_EQ(log.Lines().size(), 1u) << "only the mistyped field is reported";
}

TEST(RecordJson, MistypedFieldKeepsItsValueAndIsNamed) {
    // The field is a path to the exact spot, with an index for list elements. 3000000000 is a
    // whole number but above INT_MAX (2147483647), and 1e300 fits a double but not a float.
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {R"({"coins":"12"})", "coins"},
        {R"({"coins":1.5})", "coins"},
        {R"({"coins":3000000000})", "coins"},
        {R"({"vip":1})", "vip"},
        {R"({"volume":1e300})", "volume"},
        {R"({"name":null})", "name"},
        {R"({"theme":"Night"})", "theme"},
        {R"({"ownedSkins":[1,"two"]})", "ownedSkins[1]"},
        {R"({"ownedSkins":{}})", "ownedSkins"},
        {R"({"settings":{"sensitivity":"fast"}})", "settings.sensitivity"},
        {R"({"settings":[]})", "settings"},
        {R"({"history":[{"music":true},3]})", "history[1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        Profile p = Sample();
        ASSERT_TRUE(FromJson(c.text, p, "profile"));
        // One bad element rejects its whole list: for [1,"two"] ownedSkins stays {0, 3, 7} and
        // does not become {1}.
        EXPECT_EQ(p, Sample());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_THAT(log.Lines()[0].text, HasSubstr(fmt::format("profile: {}: expected", c.field)));
    }
}

TEST(RecordJson, RefusesTextThatIsNotAnObject) {
    // Covers broken text, an object with something after it, and valid JSON whose top level is not
    // an object. Unlike a mistyped field, each of these makes the read return false.
    for (const char* text :
         {"", "not json", "[1,2]", "42", "\"text\"", "{\"coins\":", "{} trailing", "null"}) {
        SCOPED_TRACE(text);
        LogCapture log;
        Profile p = Sample();
        EXPECT_FALSE(FromJson(text, p, "profile"));
        EXPECT_EQ(p, Sample());
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

}  // namespace
