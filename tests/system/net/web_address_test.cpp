#include "system/net/web_address.h"

#include <gtest/gtest.h>

namespace corvandi {
namespace {

QUrl url(const char* text)
{
    return QUrl(QString::fromUtf8(text));
}

TEST(WebAddress, IsSafeWhenItIsHttpsOrHttpOnThisMachine)
{
    for (const char* text : {"https://example.org/feed", "HTTPS://EXAMPLE.ORG/feed", "https://127.0.0.1/feed",
                             "https://[2001:db8::1]/", "http://127.0.0.1/feed", "http://127.0.0.1:8080/feed",
                             "http://127.255.255.254/", "http://[::1]/feed", "http://[::1]:81/feed",
                             "http://[0:0:0:0:0:0:0:1]/", "http://localhost/feed", "http://LocalHost:8080/"})
        EXPECT_TRUE(isSafeAddress(url(text))) << text;
}

TEST(WebAddress, NothingElseIsSafe)
{
    for (const char* text : {"",
                             "feed",
                             "/feed",
                             "file:///etc/passwd",
                             "ftp://127.0.0.1/",
                             "javascript:alert(1)",
                             "data:,x",
                             "http:",
                             "https://",
                             "http://example.org/feed",
                             "http://10.0.0.1/",
                             "http://192.168.0.1/",
                             "http://128.0.0.1/",
                             "http://127.0.0.1.example.org/",
                             "http://localhost.example.org/",
                             "http://localhost./",
                             "http://127.0.0.1@example.org/",
                             "http://user:word@127.0.0.1/",
                             "https://user@example.org/",
                             "http://[::2]/",
                             "http://[::ffff:8.8.8.8]/",
                             "http://0.0.0.0/",
                             "http://127.0.0.256/",
                             "http://1270.0.0.1/",
                             "httpx://127.0.0.1/",
                             "http://xn--localhost/"})
        EXPECT_FALSE(isSafeAddress(url(text))) << text;
}

TEST(WebAddress, EncryptionIsNeverLeft)
{
    EXPECT_TRUE(mayLeadTo(url("https://a.example/"), url("https://b.example/")));
    EXPECT_TRUE(mayLeadTo(url("http://127.0.0.1/"), url("https://b.example/")));
    EXPECT_TRUE(mayLeadTo(url("http://127.0.0.1/"), url("http://[::1]/")));

    EXPECT_FALSE(mayLeadTo(url("https://a.example/"), url("http://127.0.0.1/")));
    EXPECT_FALSE(mayLeadTo(url("https://a.example/"), url("http://b.example/")));
    EXPECT_FALSE(mayLeadTo(url("http://127.0.0.1/"), url("http://b.example/")));
    EXPECT_FALSE(mayLeadTo(url("http://127.0.0.1/"), url("file:///etc/passwd")));
}

TEST(WebAddress, LocalhostIsNotLeftToAResolver)
{
    EXPECT_EQ(connectionAddress(url("http://localhost:8080/feed")), url("http://127.0.0.1:8080/feed"));
    EXPECT_EQ(connectionAddress(url("https://localhost/feed")), url("https://localhost/feed"));
    EXPECT_EQ(connectionAddress(url("https://example.org/feed#part")), url("https://example.org/feed"));
}

TEST(LoopbackHost, IsWrittenInTheUsualWay)
{
    for (const char* host : {"localhost", "127.0.0.1", "127.3.2.1", "127.255.255.255", "::1"})
        EXPECT_TRUE(isLoopbackHost(QString::fromLatin1(host))) << host;
    for (const char* host : {"", "127.1", "127.0.1", "2130706433", "0x7f.0.0.1", "127.0.0.01", "127.0.0.1.",
                             " 127.0.0.1", "127.0.0.256", "::ffff:127.0.0.1", "0:0:0:0:0:0:0:1", "[::1]",
                             "::1%lo", "LOCALHOST", "localhost.", "128.0.0.1", "::"})
        EXPECT_FALSE(isLoopbackHost(QString::fromLatin1(host))) << host;
}

} // namespace
} // namespace corvandi
