/*
 * Loads small settings files into a FileSettings and checks both the values it then gives and the
 * messages it leaves in messages.given. The fixture writes an example.ini that supplies the
 * defaults, and the tests load further files over it, so a refused line shows as a message
 * together with the default value. Values and messages last from one load to the next within a
 * test, which is why the loops clear messages.given before each load. The last test needs no
 * folder and calls isWebAddress directly.
 */
#include "platform/file_settings.h"
#include "platform/links.h"
#include "platform/scratch_folder.h"

namespace marovelle {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct SettingsTest : ScratchFolder {
    FileSettings settings{messages,
                          write("example.ini",
                                "[hosts]\nserver = localhost:1\n[files]\nauthority =\n"
                                "[links]\n# A comment.\npage = https://example.org\n[texts]\nunit =")};
};

TEST_F(SettingsTest, AFileChangesOnlyWhatItNames) {
    // The file has to exist for authority to be accepted, but it may be empty.
    write("ca.pem", "");
    // One input holds several forms at once: a byte order mark, CRLF ends, a blank line, an
    // indented name and no section headings. The page value has its own = and #, so the line must
    // be split at the first = only, and # must not cut the value short.
    settings.load(
        write("own.ini", "\xEF\xBB\xBFpage = http://example.org/?a=b#c\r\n\r\n  authority=ca.pem\n"));
    EXPECT_EQ(settings.text("page"), "http://example.org/?a=b#c");
    EXPECT_EQ(settings.text("authority"), folder / "ca.pem");
    EXPECT_EQ(settings.text("server"), "localhost:1");
    EXPECT_THAT(messages.given, ElementsAre());
}

TEST_F(SettingsTest, EachWrongLineIsNamedAndItsDefaultUsed) {
    settings.load(write(
        "own.ini",
        "nonsense\nsever = a\nserver = a/b\npage = file:///etc/passwd\nauthority = none.pem\nunit = 7"));
    // A file that cannot be found adds a message of its own and leaves the loaded values alone, so
    // unit is still 7 below.
    settings.load(folder / "missing.ini");
    EXPECT_THAT(messages.given,
                ElementsAre(HasSubstr("own.ini:1:"), HasSubstr("sever"), HasSubstr(":3: server"),
                            HasSubstr(":4: page"), HasSubstr(":5: authority"), HasSubstr("missing.ini")));
    EXPECT_EQ(settings.text("server"), "localhost:1");
    EXPECT_EQ(settings.text("page"), "https://example.org");
    EXPECT_EQ(settings.text("authority"), "");
    EXPECT_EQ(settings.text("unit"), "7");
}

TEST_F(SettingsTest, AWrongLineSaysWhatItTriedInWhole) {
    const auto relative =
        std::filesystem::relative(write("own.ini", "authority = ../gone.pem\npage = ftp://a"));
    // With a relative settings path, the message must still give the full path of the authority
    // file, with its .. resolved: the file is sought in the parent of folder.
    ASSERT_TRUE(relative.is_relative());
    settings.load(relative);
    EXPECT_THAT(messages.given,
                ElementsAre(HasSubstr("authority names " + (folder.parent_path() / "gone.pem").string() +
                                      ", which cannot be read, so its default is used."),
                            HasSubstr("page must be an http or https address, not ftp://a")));

    write("ca.pem", "");
    // write() returns an absolute path, and joining that to another path would drop the left side,
    // so only its file name is joined.
    settings.load(relative.parent_path() / write("more.ini", "authority = ca.pem").filename());
    EXPECT_EQ(settings.text("authority"), folder / "ca.pem");
}

TEST_F(SettingsTest, AnIpv6ServerWithoutBracketsIsAnsweredWithThem) {
    // In fd12::20:8443 the last group is taken for a port, while fd12::20 and the address with all
    // eight groups get the port 1, as in the default localhost:1. An empty advice means a plain
    // refusal without a word on brackets.
    for (const auto& [written, advice] : std::map<std::string, std::string>{
             {"fd12::20:8443", "write it as [fd12::20]:8443."},
             {"fd12::20", "write it as [fd12::20]:1, with the port that the server listens on."},
             {"::1:8443", "write it as [::1]:8443."},
             {"fd12:0:0:0:0:0:0:20",
              "write it as [fd12:0:0:0:0:0:0:20]:1, with the port that the server listens on."},
             {"a:b:c", ""},
             {"[fd12::20", ""}}) {
        messages.given.clear();
        settings.load(write("own.ini", "server = " + written));
        // This must stop the test, as front() on an empty list is undefined.
        ASSERT_EQ(messages.given.size(), 1U) << written;
        EXPECT_THAT(messages.given.front(), HasSubstr("server must be a host, with or without a port, not " +
                                                      written + ", so its default is used."));
        if (advice.empty()) {
            EXPECT_THAT(messages.given.front(), testing::Not(HasSubstr("brackets"))) << written;
        } else {
            EXPECT_THAT(messages.given.front(),
                        testing::EndsWith("An IPv6 address goes in brackets: " + advice));
        }
    }
    // The form that the advice gives must itself be accepted.
    settings.load(write("own.ini", "server = [fd12::20]:8443"));
    EXPECT_EQ(settings.text("server"), "[fd12::20]:8443");
}

// The network reads the parts of an IPv4 address with a leading zero as octal, and takes other numbers for
// addresses too, so each is refused with the address to write, as it was surely meant: in decimal.
TEST_F(SettingsTest, AnIpv4AddressThatIsNotWrittenPlainlyIsRefusedWithThePlainForm) {
    // A leading zero is dropped where the decimal number fits, so 010 becomes 10. 0300 would be
    // 300, above 255, so it is read as octal: 3 * 64 = 192. A single number holds all four bytes:
    // 3221225994 = 192 * 16777216 + 2 * 256 + 10, which is 192.0.2.10. In 127.1 the last number
    // fills the three remaining bytes.
    for (const auto& [written, plain] :
         std::map<std::string, std::string>{{"192.000.002.010:8443", "192.0.2.10:8443"},
                                            {"192.168.001.020", "192.168.1.20"},
                                            {"010.0.0.1:99", "10.0.0.1:99"},
                                            {"08.0.0.09:1", "8.0.0.9:1"},
                                            {"3221225994:8443", "192.0.2.10:8443"},
                                            {"0xc0.0.2.10", "192.0.2.10"},
                                            {"192.0.2.0300", "192.0.2.192"},
                                            {"127.1:8443", "127.0.0.1:8443"}}) {
        messages.given.clear();
        settings.load(write("own.ini", "server = " + written));
        EXPECT_THAT(
            messages.given,
            ElementsAre(testing::EndsWith(
                "server must give an IPv4 address as four numbers from 0 to 255 without leading zeros, "
                "not " +
                written + ", so its default is used. Write it as " + plain + ".")));
        EXPECT_EQ(settings.text("server"), "localhost:1");
    }
    // These must pass unchanged: a lone 0 is no leading zero, five numbers or a name that begins
    // with a digit are no IPv4 address, and the last is IPv6 in brackets.
    for (const std::string plain : {"192.0.2.10:8443", "0.0.0.0", "10.20.30.40", "1.2.3.4.5:1",
                                    "3com.example:8443", "[::ffff:1.2.3.4]:1"}) {
        messages.given.clear();
        settings.load(write("own.ini", "server = " + plain));
        EXPECT_THAT(messages.given, ElementsAre());
        EXPECT_EQ(settings.text("server"), plain);
    }
}

// A link-local address needs the network interface too, which the game cannot dial with, and an address
// with a dot at its end is looked up as a name; both are refused with what to write instead.
TEST_F(SettingsTest, AnAddressThatCannotBeDialledAsWrittenIsRefusedWithWhy) {
    const std::string linkLocal =
        " It is a link-local address, which stands for a place only together with the network interface that "
        "has it, and the game dials an address alone. Give another address of the server's computer, which "
        "hostname -I tells there, or its name.";
    const std::string dotted = " With the dot, it is looked up as a name. Write it as ";
    // Link-local addresses are recognized in either case, with or without brackets or an
    // interface, and get this answer instead of the advice on brackets. 010.77.0.1.:1 has two
    // faults but gets one message, whose advice mends both. In the advice 10.77.0.1. the last dot
    // only ends the sentence.
    for (const auto& [written, told] : std::map<std::string, std::string>{
             {"fe80::1", "cannot be fe80::1, so its default is used." + linkLocal},
             {"[fe80::1]:8443", "cannot be [fe80::1]:8443, so its default is used." + linkLocal},
             {"FE80::1:2:3:4", "cannot be FE80::1:2:3:4, so its default is used." + linkLocal},
             {"[fe80::1%25eth0]:8443",
              "cannot be [fe80::1%25eth0]:8443, so its default is used." + linkLocal},
             {"fe80::1%eth0", "cannot be fe80::1%eth0, so its default is used." + linkLocal},
             {"10.77.0.1.:8443",
              "must give an address without a dot at its end, not 10.77.0.1.:8443, so its "
              "default is used." +
                  dotted + "10.77.0.1:8443."},
             {"10.77.0.1.",
              "must give an address without a dot at its end, not 10.77.0.1., so its default "
              "is used." +
                  dotted + "10.77.0.1."},
             {"010.77.0.1.:1",
              "must give an address without a dot at its end, not 010.77.0.1.:1, so its "
              "default is used." +
                  dotted + "10.77.0.1:1."}}) {
        messages.given.clear();
        settings.load(write("own.ini", "server = " + written));
        EXPECT_THAT(messages.given, ElementsAre(testing::EndsWith("server " + told)));
        EXPECT_EQ(settings.text("server"), "localhost:1");
    }
    // fec0 lies just past the link-local range, which ends at febf. A dot at the end is refused
    // after an IPv4 address only, not after a name.
    for (const std::string taken :
         {"[fd77::1]:8443", "[fec0::1]:1", "family-pc.:8443", "game.example.org."}) {
        messages.given.clear();
        settings.load(write("own.ini", "server = " + taken));
        EXPECT_THAT(messages.given, ElementsAre());
        EXPECT_EQ(settings.text("server"), taken);
    }
}

// What a failure later tells of a setting: whether the player gave one, and what could not be used.
TEST_F(SettingsTest, AValueThatCouldNotBeUsedIsKeptWithWhatWasSaid) {
    // A default does not count as given.
    EXPECT_FALSE(settings.given("server"));
    EXPECT_FALSE(settings.rejected("server"));
    const auto file =
        write("own.ini", "server = fd12::20\nauthority = typo.pem\npage = https://example.org/a");
    settings.load(file);
    ASSERT_EQ(messages.given.size(), 2U);
    const struct {
        std::string name;
        std::string value;
        std::string told;
    } rejected[] = {{"server", "fd12::20", messages.given[0]},
                    {"authority", (folder / "typo.pem").string(), messages.given[1]}};
    for (const auto& [name, value, told] : rejected) {
        // A refused value still counts as given.
        EXPECT_TRUE(settings.given(name));
        ASSERT_TRUE(settings.rejected(name)) << name;
        EXPECT_EQ(settings.rejected(name)->value, value);
        EXPECT_EQ(settings.rejected(name)->told, told);
        EXPECT_THAT(told, testing::StartsWith(file.string() + ":"));
    }
    EXPECT_EQ(settings.text("server"), "localhost:1");
    EXPECT_TRUE(settings.given("page"));
    EXPECT_FALSE(settings.rejected("page"));
    EXPECT_FALSE(settings.given("unit"));

    // Refusals are kept for each name: a good server clears its own, while authority, which this
    // file does not name, keeps the one from the load before.
    settings.load(write("more.ini", "server = [fd12::20]:8443"));
    EXPECT_FALSE(settings.rejected("server"));
    EXPECT_TRUE(settings.rejected("authority"));
}

TEST(Links, OnlyWebAddressesAreOpened) {
    EXPECT_TRUE(isWebAddress("HTTPS://example.org:8443/a?b=c"));
    for (const char* address : {"", "example.org", "file:///bin/sh", "javascript:alert(1)", "http://",
                                "--help", "https://example.org; rm x"}) {
        EXPECT_FALSE(isWebAddress(address)) << address;
    }
}

}  // namespace
}  // namespace marovelle
