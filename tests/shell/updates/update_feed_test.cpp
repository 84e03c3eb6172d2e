#include "shell/updates/update_feed.h"

#include <gtest/gtest.h>

#include <utility>

namespace corvandi {
namespace {

const QUrl feedAddress(QStringLiteral("https://updates.example/feed"));

QByteArray digits(char digit = 'a')
{
    return QByteArray(128, digit);
}

/// A manifest whose members can be replaced or, with an empty value, left out.
QByteArray manifest(const std::map<QByteArray, QByteArray>& changes = {})
{
    std::map<QByteArray, QByteArray> members = {
        {"version", R"("1.2.0")"},
        {"package", R"("https://updates.example/corvandi-1.2.0.deb")"},
        {"length", "1234567"},
        {"sha512", '"' + digits() + '"'},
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

UpdateResult<Release> read(const QByteArray& text)
{
    return readManifest(text, feedAddress);
}

void expectRefused(const QByteArray& text, const char* reason = "")
{
    const UpdateResult<Release> result = read(text);
    ASSERT_TRUE(std::holds_alternative<UpdateFailure>(result)) << text.left(200).constData();
    const auto& failure = std::get<UpdateFailure>(result);
    EXPECT_EQ(failure.kind, UpdateFailure::Kind::unreadable);
    EXPECT_TRUE(failure.detail.contains(QString::fromUtf8(reason)))
        << text.left(200).constData() << ": " << failure.detail.toStdString();
}

TEST(UpdateFeed, AManifestSaysWhatTheReleaseIs)
{
    const auto result = read(manifest());

    ASSERT_TRUE(std::holds_alternative<Release>(result));
    const auto& release = std::get<Release>(result);
    EXPECT_EQ(release.version.text(), QStringLiteral("1.2.0"));
    EXPECT_EQ(release.package, QUrl(QStringLiteral("https://updates.example/corvandi-1.2.0.deb")));
    EXPECT_EQ(release.packageType(), QStringLiteral("deb"));
    EXPECT_EQ(release.length, 1234567);
    EXPECT_EQ(release.sha512, QByteArray(64, '\xaa'));
    EXPECT_EQ(release.notes, QStringLiteral("Faster.\nMore exact."));
    ASSERT_EQ(release.minimumSystem.size(), 2U);
    EXPECT_EQ(release.minimumSystem.at(QStringLiteral("debian")).text(), QStringLiteral("12"));
}

TEST(UpdateFeed, NotesAndMinimumSystemMayBeMissing)
{
    const auto result = read(manifest({{"notes", ""}, {"minimumSystem", ""}}));

    ASSERT_TRUE(std::holds_alternative<Release>(result));
    EXPECT_TRUE(std::get<Release>(result).notes.isEmpty());
    EXPECT_TRUE(std::get<Release>(result).minimumSystem.empty());
}

TEST(UpdateFeed, UnknownMembersAreIgnored)
{
    EXPECT_TRUE(std::holds_alternative<Release>(read(manifest({{"colour", "[1, {\"a\": null}]"}}))));
}

TEST(UpdateFeed, WhatIsNoJsonObjectIsRefused)
{
    for (const char* text : {"", " ", "null", "true", "12", "\"text\"", "[]", "{", "{]", "{\"version\": }",
                             "}{", "<html><body>Sign in to the wireless network</body></html>",
                             "{\"version\": \"1\xff\"}", "{} {}", "{\"a\":1,}", "{'version': '1'}"})
        expectRefused(text);
    expectRefused(QByteArray("\0{}", 3));
}

TEST(UpdateFeed, DeepNestingIsRefusedAndDoesNoHarm)
{
    expectRefused(QByteArray(1'000'000, '['));
    expectRefused(QByteArray(500'000, '[') + QByteArray(500'000, ']'));
    expectRefused(manifest({{"version", QByteArray(400'000, '[') + QByteArray(400'000, ']')}}), "version");
}

TEST(UpdateFeed, EachMemberMustBeThereAndPossible)
{
    const std::vector<std::pair<const char*, std::vector<QByteArray>>> impossible = {
        {"version", {"", "null", "1.2", "[]", R"("")", R"("1.2-beta")", R"("one")", R"("1.2\u0000")"}},
        {"package",
         {"", "1", R"("")", R"("corvandi-1.2.0.deb")", R"("http://updates.example/a.deb")",
          R"("http://127.0.0.1/a.deb")", R"("file:///tmp/a.deb")",
          R"("https://user:word@updates.example/a.deb")", R"("https://updates.example/a.desktop")",
          R"("https://updates.example/a.sh")", R"("https://updates.example/?a.deb")",
          R"("https://updates.example/a.deb/")", R"("https://updates example/a.deb")",
          R"("https://updates.example")"}},
        {"length",
         {"", "0", "-1", "1.5", "1e3", "\"1000\"", "true", "500000001", "9223372036854775808",
          "18446744073709551616", "1e400", "NaN"}},
        {"sha512",
         {"", "12", R"("")", '"' + digits().chopped(1) + '"', '"' + digits() + "a\"", '"' + digits('g') + '"',
          '"' + digits().chopped(1) + "\xc3\xa4\""}},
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

TEST(UpdateFeed, TheLargestPackageIsAccepted)
{
    EXPECT_TRUE(std::holds_alternative<Release>(read(manifest({{"length", "500000000"}}))));
}

TEST(UpdateFeed, APackageOnThisMachineNeedsAFeedOnThisMachine)
{
    const QByteArray local = manifest({{"package", R"("http://127.0.0.1:8080/a.rpm")"}});
    EXPECT_TRUE(
        std::holds_alternative<Release>(readManifest(local, QUrl(QStringLiteral("http://127.0.0.1/feed")))));
    expectRefused(local, "package");
}

TEST(UpdateFeed, TheFirstLineHoldsTheSignatureOfTheRest)
{
    const QByteArray signature(64, 's');
    const auto split = splitFeed("corvandi-update-1 " + signature.toBase64() + "\n{\n}\n");

    ASSERT_TRUE(split);
    EXPECT_EQ(split->signature, signature);
    EXPECT_EQ(split->manifest, QByteArray("{\n}\n"));
    EXPECT_EQ(split->signedText(), QByteArray("corvandi-update-1\n{\n}\n"));
}

TEST(UpdateFeed, AnotherFirstLineIsNoFeed)
{
    const QByteArray signature = QByteArray(64, 's').toBase64();
    const QByteArray wrong[] = {
        "",
        "\n",
        "{}",
        "<html>\n</html>",
        "corvandi-update-1 " + signature,
        "corvandi-update-1\n{}",
        "corvandi-update-1 \n{}",
        "corvandi-update-2 " + signature + "\n{}",
        "corvandi-update-1 " + QByteArray(63, 's').toBase64() + "\n{}",
        "corvandi-update-1 " + QByteArray(65, 's').toBase64() + "\n{}",
        "corvandi-update-1 " + signature.chopped(3) + "!!!\n{}",
        "corvandi-update-1 " + signature.chopped(2) + "\n{}",
        "corvandi-update-1 " + signature + " \n{}",
        "corvandi-update-1 " + signature + "\r\n{}",
        " corvandi-update-1 " + signature + "\n{}",
    };
    for (const QByteArray& feed : wrong)
        EXPECT_FALSE(splitFeed(feed)) << feed.constData();
}

} // namespace
} // namespace corvandi
