#include "shell/updates/release.h"

#include <gtest/gtest.h>

#include <utility>

namespace corvandi {
namespace {

/// A manifest whose members can be replaced or, with an empty value, left out.
QByteArray manifest(const std::map<QByteArray, QByteArray>& changes = {})
{
    std::map<QByteArray, QByteArray> members = {
        {"version", R"("1.2.0")"},
        {"page", R"("https://updates.example/corvandi-1.2.0")"},
        {"notes", R"("Faster.\nMore exact.")"},
        {"minimumSystem", R"({"debian": "12", "ubuntu": "24.04"})"},
    };
    for (const auto& [name, value] : changes)
        members[name] = value;
    QByteArrayList written;
    for (const auto& [name, value] : members) {
        if (!value.isEmpty())
            written += '"' + name + "\": " + value;
    }
    return "{" + written.join(", ") + "}";
}

void expectRefused(const QByteArray& text, const char* reason = "")
{
    const UpdateResult<Release> result = readManifest(text);
    ASSERT_TRUE(std::holds_alternative<UpdateFailure>(result)) << text.left(200).constData();
    const auto& failure = std::get<UpdateFailure>(result);
    EXPECT_EQ(failure.kind, UpdateFailure::Kind::unreadable);
    EXPECT_TRUE(failure.detail.contains(QString::fromUtf8(reason)))
        << text.left(200).constData() << ": " << failure.detail.toStdString();
}

TEST(ReleaseManifest, AManifestSaysWhatTheReleaseIs)
{
    const auto result = readManifest(manifest());

    ASSERT_TRUE(std::holds_alternative<Release>(result));
    const auto& release = std::get<Release>(result);
    EXPECT_EQ(release.version.text(), QStringLiteral("1.2.0"));
    EXPECT_EQ(release.page, QUrl(QStringLiteral("https://updates.example/corvandi-1.2.0")));
    EXPECT_EQ(release.notes, QStringLiteral("Faster.\nMore exact."));
    ASSERT_EQ(release.minimumSystem.size(), 2U);
    EXPECT_EQ(release.minimumSystem.at(QStringLiteral("debian")).text(), QStringLiteral("12"));
}

TEST(ReleaseManifest, NotesAndMinimumSystemMayBeMissing)
{
    const auto result = readManifest(manifest({{"notes", ""}, {"minimumSystem", ""}}));

    ASSERT_TRUE(std::holds_alternative<Release>(result));
    EXPECT_TRUE(std::get<Release>(result).notes.isEmpty());
    EXPECT_TRUE(std::get<Release>(result).minimumSystem.empty());
}

TEST(ReleaseManifest, UnknownMembersAreIgnored)
{
    EXPECT_TRUE(std::holds_alternative<Release>(readManifest(manifest({{"colour", "[1, {\"a\": null}]"}}))));
}

TEST(ReleaseManifest, WhatIsNoJsonObjectIsRefused)
{
    for (const char* text : {"", " ", "null", "true", "12", "\"text\"", "[]", "{", "{]", "{\"version\": }",
                             "}{", "<html><body>Sign in to the wireless network</body></html>",
                             "{\"version\": \"1\xff\"}", "{} {}", "{\"a\":1,}", "{'version': '1'}"})
        expectRefused(text);
    expectRefused(QByteArray("\0{}", 3));
}

TEST(ReleaseManifest, DeepNestingIsRefusedAndDoesNoHarm)
{
    expectRefused(QByteArray(1'000'000, '['));
    expectRefused(QByteArray(500'000, '[') + QByteArray(500'000, ']'));
    expectRefused(manifest({{"version", QByteArray(400'000, '[') + QByteArray(400'000, ']')}}), "version");
}

TEST(ReleaseManifest, EachMemberMustBeThereAndPossible)
{
    const std::vector<std::pair<const char*, std::vector<QByteArray>>> impossible = {
        {"version", {"", "null", "1.2", "[]", R"("")", R"("1.2-beta")", R"("one")", R"("1.2\u0000")"}},
        {"page",
         {"", "1", R"("")", R"("corvandi-1.2.0")", R"("//updates.example/")", R"("http://updates.example/")",
          R"("http://127.0.0.1/")", R"("file:///tmp/page.html")", R"("javascript:alert")", R"("https://")",
          R"("https://user:word@updates.example/")", R"("https://updates example/")"}},
        {"notes", {"null", "[]", "3", '"' + QByteArray(20'001, 'n') + '"'}},
        {"minimumSystem",
         {"null", "[]", R"("12")", R"({"debian": 12})", R"({"debian": "bookworm"})",
          R"({"debian": ["12"]})"}},
    };
    for (const auto& [member, values] : impossible) {
        for (const QByteArray& value : values) {
            const bool mayBeAbsent = value.isEmpty() && (member == std::string_view("notes"));
            ASSERT_FALSE(mayBeAbsent);
            // What JSON itself forbids is refused as a whole.
            const bool isJson = value != "NaN" && value != "1e400";
            expectRefused(manifest({{member, value}}), isJson ? member : "");
        }
    }
}

TEST(RunningProgram, KnowsItsVersionAndSystem)
{
    const RunningProgram program = RunningProgram::thisOne();
    EXPECT_EQ(program.version.text(), QStringLiteral(CORVANDI_VERSION));
    EXPECT_FALSE(program.system.isEmpty());
}

} // namespace
} // namespace corvandi
