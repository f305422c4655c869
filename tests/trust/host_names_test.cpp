#include "trust/host_names.h"

#include <gmock/gmock.h>

#include <memory>
#include <tuple>

#include "made_certificates.h"

namespace marovelle {
namespace {

using made_certificates::make;

// A certificate with the common name and the entries given, as in a subjectAltName line ("DNS:a,IP:::1").
std::shared_ptr<X509> made(const std::string& commonName, const std::string& entries) {
    return make({.title = commonName, .names = entries}).certificate;
}

// The one rule by which both the game and the server tell whether a certificate is for the host dialled.
TEST(HostNames, ACertificateIsForAnAddressByItsAddressesAndForANameByItsNames) {
    const std::string ours = "Marovelle server";
    using Case = std::tuple<std::string, std::string, std::string, bool>;
    for (const auto& [commonName, entries, host, named] : std::vector<Case>{
             {ours, "DNS:family-pc,IP:127.0.0.1,IP:2001:db8::9", "family-pc", true},
             {ours, "DNS:family-pc,IP:127.0.0.1,IP:2001:db8::9", "FAMILY-PC.", true},
             {ours, "DNS:family-pc,IP:127.0.0.1,IP:2001:db8::9", "other-pc", false},
             {ours, "DNS:family-pc,IP:127.0.0.1,IP:2001:db8::9", "127.0.0.1", true},
             {ours, "DNS:family-pc,IP:127.0.0.1,IP:2001:db8::9", "127.0.0.2", false},
             {ours, "DNS:family-pc,IP:127.0.0.1,IP:2001:db8::9", "::ffff:127.0.0.1", false},
             {ours, "DNS:family-pc,IP:127.0.0.1,IP:2001:db8::9", "2001:0db8:0:0:0:0:0:9", true},
             {ours, "DNS:family-pc,IP:127.0.0.1,IP:2001:db8::9", "2001:db8::a", false},
             {ours, "DNS:family-pc,IP:127.0.0.1,IP:2001:db8::9", "marovelle server", false},
             {ours, "DNS:family-pc,IP:127.0.0.1,IP:2001:db8::9", "", false},
             {ours, "", "::1", false},
             {ours, "", ours, false},
             {"family-pc", "", "family-pc", true},
             {"family-pc", "", "127.0.0.1", false},
             {"127.0.0.1", "", "127.0.0.1", false},
             {"family-pc", "DNS:other-pc", "family-pc", false},
             {"game.example.org", "IP:192.0.2.7", "game.example.org", false},
             {"game.example.org", "IP:192.0.2.7", "192.0.2.7", true},
             {"game.example.org", "URI:https://game.example.org/", "game.example.org", false},
             {"game.example.org", "email:owner@game.example.org", "game.example.org", false},
             {"x", "IP:::ffff:192.0.2.7", "192.0.2.7", false},
             {"x", "DNS:game.example.org", "GAME.Example.org.", true},
             {"x", "DNS:gam*.example.org", "game.example.org", false},
             {"x", "DNS:*.example.org", "game.example.org", true},
             {"x", "DNS:*.example.org", "a.game.example.org", false},
             {"x", "DNS:*.example.org", "example.org", false},
             {"x", "DNS:*.org", "example.org", false},
             {"x", "DNS:*.example.org", "xn--bcher-kva.example.org", false},
             // A name in other letters is dialled in its ASCII form, in any case.
             {"x", "DNS:xn--bcher-kva.example", "bücher.example", true},
             {"x", "DNS:xn--bcher-kva.example", "BÜCHER.example", true},
             {"x", "DNS:xn--bcher-kva.example", "xn--bcher-kva.example", true},
             {"x", "DNS:bucher.example", "bücher.example", false},
             // An entry stands in a certificate in ASCII only: one in other letters is taken by no game, in
             // any form. The entries are compared as written; only the name typed is mapped.
             {"x", "DNS:bücher.example", "bücher.example", false},
             {"x", "DNS:bücher.example", "xn--bcher-kva.example", false},
             {"x", "DNS:*.bücher.example", "a.xn--bcher-kva.example", false},
             {"bücher.example", "", "xn--bcher-kva.example", false},
             {"ｇａｍｅ．ｅｘａｍｐｌｅ．ｏｒｇ", "", "game.example.org", false},
             {"game。example。org", "", "game.example.org", false},
             {"x", "DNS:game.example.org", "ｇａｍｅ．ｅｘａｍｐｌｅ．ｏｒｇ", true},
             {"game.example.org", "", "game。example。org", true},
             {"x", "DNS:game.example.org", "game.example.org。", true},
             {"x", "DNS:game.example.org", "ＧＡＭＥ｡example．org", true},
             // Nor does a name stop at a zero byte in it.
             {std::string("family-pc") + '\0' + "ü", "", "family-pc", false},
             {std::string("family-pc") + '\0' + ".example", "", "family-pc", false},
         }) {
        EXPECT_EQ(certifies(made(commonName, entries).get(), host), named)
            << commonName << " with " << entries << " for " << host;
    }
}

TEST(HostNames, AreComparedInASCIIAndLowerCaseWithoutTheirFinalDot) {
    for (const auto& [name, comparable] : std::vector<std::pair<std::string, std::string>>{
             {"Family-PC.", "family-pc"},
             {"bücher.example", "xn--bcher-kva.example"},
             {"a b", ""},
             {"-a", ""},
             {"a..b", ""},
             {std::string(64, 'a') + ".org", ""},
         }) {
        EXPECT_EQ(comparableName(name), comparable) << name;
    }
    EXPECT_TRUE(isHostName("bücher.example"));
    EXPECT_FALSE(isHostName("family-pc."));
    EXPECT_FALSE(isHostName("pc.0x1f"));
}

// A name with a zero byte or another control character in it is shown escaped, and never given as one to
// dial.
TEST(HostNames, AreShownEscapedAndGivenToDialOnlyWhereAGameCanDialThem) {
    using Case = std::tuple<std::string, std::string, bool>;
    for (const auto& [name, shown, dialled] : std::vector<Case>{
             {"game.example.org", "game.example.org", true},
             {"*.example.org", "*.example.org", true},
             {"2001:db8::9", "2001:db8::9", true},
             {std::string("game.example.org") + '\0' + ".evil.com", "game.example.org\\0.evil.com", false},
             {"game\texample\x7f.org", "game\\x09example\\x7f.org", false},
             {"back\\slash", "back\\\\slash", false},
             {"bücher.example", "bücher.example", false},
             {"ｇａｍｅ．ｅｘａｍｐｌｅ．ｏｒｇ", "ｇａｍｅ．ｅｘａｍｐｌｅ．ｏｒｇ", false},
             {"game\xfc.example\xc2\x9b.org", "game\\xfc.example\\xc2\\x9b.org", false},
             {"fe80::1", "fe80::1", false},
             {"febf:0:0:0:0:0:0:9", "febf:0:0:0:0:0:0:9", false},
         }) {
        EXPECT_EQ(shownName(name), shown);
        EXPECT_EQ(dialable(name), dialled) << shown;
    }
}

}  // namespace
}  // namespace marovelle
