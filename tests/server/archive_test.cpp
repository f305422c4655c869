/*
 * These tests drive the archive through its four calls, where dravelregister and exportdravel
 * write an account and a character, and dravellogin and importdravel read them back. Forms built
 * by small helpers go in, and the status and variables of each answer are checked, with the write
 * passed as a member pointer where one rule binds both kinds. Rows that today's rules would refuse
 * are put in by SQL behind the archive's back, to show that they still open. Tests that need a
 * file on disk name it by process id and remove it at the end, while the others work in memory.
 * Limits that depend on time run on a clock that the test moves by hand.
 */
#include "archive.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "https_server.h"
#include "sealing.h"
#include "stage/form.h"
#include "state/attribute_rows.h"
#include "transfer/record_names.h"

namespace marovelle {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::Pair;
using testing::UnorderedElementsAre;
using namespace std::string_literals;

// The last variable has to be the name, since a later test repeats whatever stands at the back of
// the form to get a field sent twice.
Form upload(const std::string& secretid, const std::string& password, const std::string& name) {
    return {{"accountx", "123456789"}, {"passx", password}, {"secretid", secretid}, {"namex1", name}};
}

std::string times(const std::string& piece, int count) {
    std::string text;
    for (int time = 0; time < count; ++time) {
        text += piece;
    }
    return text;
}

using Write = Answer (Archive::*)(const Form&, const std::string&);

// A few of the variables that the game posts with each write. An export carries no password.
Form posted(Write write, const std::string& secretid, const std::string& password, const std::string& name) {
    // The member pointer itself tells which write is meant, so a loop over both writes gets the
    // matching form. The password given is dropped for an export, and the name goes under namex
    // instead of namex1.
    return write == &Archive::dravelregister
               ? upload(secretid, password, name)
               : Form{{"accountx", "123456789"}, {"secretid", secretid}, {"namex", name}};
}

// Both reads take this form. The empty password does for importdravel, which the tests expect to
// answer without one, while dravellogin has to be given the password that was registered.
Form lookup(const std::string& password = "", const std::string& number = "123456789") {
    return {{"systemCall", "checkLogin"}, {"accountx", number}, {"passx", password}};
}

// ElementsAre takes exactly this one variable, so a refusal that also gave back any field of the
// record would fail the match.
const auto refused = ElementsAre(Pair("systemResult", "3"));

TEST(Archive, HandsAnAccountBackOnlyForItsPasswordAndKeepsNoSecretReadable) {
    const std::filesystem::path file = testing::TempDir() + "archive-" + std::to_string(getpid());
    // This archive is a temporary and is gone at the end of the statement, so what the next one
    // answers can only have come from the file.
    Archive(file).dravelregister(upload("SECRETSECRET", "hunter-two", "A&B=好"));
    {
        Archive reopened(file);
        // The match is exact: the result 2, and each variable that was posted, under its own name
        // with an x in front. The value with & and a Chinese character shows that both survive
        // being stored.
        EXPECT_THAT(reopened.dravellogin(lookup("hunter-two")).variables,
                    UnorderedElementsAre(Pair("systemResult", "2"), Pair("xaccountx", "123456789"),
                                         Pair("xpassx", "hunter-two"), Pair("xsecretid", "SECRETSECRET"),
                                         Pair("xnamex1", "A&B=好")));
        EXPECT_THAT(reopened.dravellogin(lookup("")).variables, refused);
        EXPECT_THAT(reopened.dravellogin(lookup("hunter-two", "' OR 1=1 --")).variables, refused);
        // Only an account was written under this number. An import reads characters, so it finds
        // nothing, although the account exists.
        EXPECT_THAT(reopened.importdravel(lookup()).variables, refused);
    }
    // The file is searched as raw bytes. That namex1 is found shows that the record is really in
    // these bytes, without which the two searches that must find nothing would prove nothing. They
    // look for parts of the secret and the password, so a fragment left readable is caught too.
    std::ostringstream bytes;
    bytes << std::ifstream(file).rdbuf();
    EXPECT_THAT(bytes.str(),
                testing::AllOf(HasSubstr("namex1"), Not(HasSubstr("SECRET")), Not(HasSubstr("hunter"))));
    std::filesystem::remove(file);
}

TEST(Archive, OnlyTheOwnerReplacesARecordAndAnAccountNeedsAPassword) {
    Archive archive(":memory:");
    // The order matters: the first write claims the number for MINE, the second replaces it under
    // the same secret with another password, and the third fails with 403 although its password is
    // the current one. So it is the secretid that decides who owns a record, and an empty one is
    // refused with 400.
    for (const Write write : {&Archive::dravelregister, &Archive::exportdravel}) {
        EXPECT_EQ((archive.*write)(posted(write, "MINE", "old", "first"), "").status, 200);
        EXPECT_EQ((archive.*write)(posted(write, "MINE", "new", "second"), "").status, 200);
        EXPECT_EQ((archive.*write)(posted(write, "THEIRS", "new", "third"), "").status, 403);
        EXPECT_EQ((archive.*write)(posted(write, "", "new", "fourth"), "").status, 400);
    }
    // Stored, it would open to anyone who knows the number.
    EXPECT_EQ(archive.dravelregister(upload("MINE", "", "fifth")).status, 400);
    // Here passx is missing altogether, where the line before sent it empty. The number is a new
    // one, so the refusal cannot come from a record that is already there.
    EXPECT_EQ(archive.dravelregister(Form{{"accountx", "987654321"}, {"secretid", "MINE"}}).status, 400);
    // The second write replaced the password along with the fields, so the first password no
    // longer opens the account.
    EXPECT_THAT(archive.dravellogin(lookup("old")).variables, refused);
    EXPECT_THAT(archive.dravellogin(lookup("new")).variables, testing::Contains(Pair("xnamex1", "second")));
    // The exact match also shows that an import gives back neither the secretid nor the number,
    // only the fields of the character.
    EXPECT_THAT(archive.importdravel(lookup()).variables,
                ElementsAre(Pair("systemResult", "2"), Pair("xnamex", "second")));
}

TEST(Archive, AnAccountStoredEarlierWithoutAPasswordStillOpensButNotToARequestWithout) {
    const std::filesystem::path file = testing::TempDir() + "earlier-" + std::to_string(getpid());
    Archive archive(file);
    // The row goes in by SQL because dravelregister refuses an empty password. The archive has to
    // be opened on the file first, as the insert needs its table to be there. The last column
    // holds the fields as an encoded form.
    Database::Statement(Database(file), "INSERT INTO records VALUES ('account', '123456789', ?, ?, ?)")
        .with({hashSecret("OLD"), seal("OLD", ""), "namex1=old"})
        .next();
    EXPECT_THAT(archive.dravellogin(lookup("")).variables, testing::Contains(Pair("xsecretid", "OLD")));
    // An empty passx and a missing one are told apart: the first equals the stored empty password
    // and opens the account, the second is refused.
    EXPECT_THAT(archive.dravellogin({{"systemCall", "checkLogin"}, {"accountx", "123456789"}}).variables,
                refused);
    std::filesystem::remove(file);
}

TEST(Archive, StoresOnlyWhatTheGameSends) {
    const std::string longest(40, 'a');
    // The form is taken by value, so the caller's stays as it was. A name that is there gets the
    // new value in place, and one that is not is appended; so with never sends a name twice, which
    // would be refused for that reason instead of the one under test.
    const auto with = [](Form form, const std::string& name, const std::string& value) {
        for (auto& variable : form) {
            if (variable.first == name) {
                variable.second = value;
                return form;
            }
        }
        form.emplace_back(name, value);
        return form;
    };
    struct Case {
        std::string what;
        Form form;
        int status;
    };
    for (const Write write : {&Archive::dravelregister, &Archive::exportdravel}) {
        const bool account = write == &Archive::dravelregister;
        const Form sound = posted(write, "MINE", "right", "mine");
        // This one appends without looking, to make the duplicate that with avoids.
        const auto repeated = [&](const std::string& name) {
            Form form = sound;
            form.emplace_back(name, "123456780");
            return form;
        };
        // The longest text that travels: a profile answer of the character, the account's profile.
        const std::string text = account ? "myprofile" : "answer8x";
        // An export carries no password, so any is refused.
        const int password = account ? 200 : 400;
        // Picks the name that suits the write, so that one row of the table tests the same rule on
        // an account and on a character.
        const auto named = [&](const std::string& ifUploaded, const std::string& ifExported,
                               const std::string& value = "1") {
            return with(sound, account ? ifUploaded : ifExported, value);
        };
        // Lengths are counted in 16-bit units, not bytes: 32 Chinese characters take 96 bytes and
        // pass as a password of 32, while 17 emoji are two units each, 34 in all, and fail. The
        // literal with a NUL needs its s suffix, or the string would end at the NUL and the case
        // would test a plain "a". Most rows change one thing in a sound form, so that only this
        // can explain the status.
        std::vector<Case> cases{
            {"a number repeated", repeated("accountx"), 400},
            {"a field repeated", repeated(sound.back().first), 400},
            {"a leading zero", with(sound, "accountx", "012345678"), 400},
            {"the longest password", with(sound, "passx", std::string(32, 'p')), password},
            {"a password of 32 Chinese characters", with(sound, "passx", times("密", 32)), password},
            {"a password too long", with(sound, "passx", std::string(33, 'p')), 400},
            {"a password of 17 characters beyond 16 bits", with(sound, "passx", times("😀", 17)), 400},
            {"the longest field", with(sound, text, longest), 200},
            {"a field too long", with(sound, text, longest + "a"), 400},
            {"a name too long", with(sound, longest + "a", "1"), 400},
            {"a field of 40 Chinese characters", with(sound, text, times("兔", 40)), 200},
            // Each of these counts as one unit, in four bytes.
            {"bytes that are not UTF-8", with(sound, text, times("\xF0\x80\x80\x80", 40)), 400},
            {"a name that the game never posts", with(sound, "inventedxx", "1"), 400},
            {"a name of the other write", named("namex", "namex1"), 400},
            {"a lookup's call", with(sound, "systemCall", "checkLogin"), 400},
            {"a name in another case", named("NAMEX1", "NAMEX"), 400},
            {"the last of a family", named("qc150", "shieldcoloralt", account ? "1" : "00FF7F"), 200},
            {"one past the last of a family", named("qc151", "answer9x"), 400},
            {"a family's number 0", named("highscore0", "answer0x"), 400},
            {"a family's number with a leading zero", named("c01", "answer01x"), 400},
            {"the look of another slot", named("haircolor2", "haircolor1", "00FF7F"), 400},
            {"an answer with an account, which carries only the look", named("answer1x1", "chin"),
             account ? 400 : 200},
            {"a skit saved, with an account alone", named("firsttime2", "firsttime2"), account ? 200 : 400},

            // No box of the game whose text travels takes a control character, a line break included.
            {"a NUL", named("namex1", "answer1x", "a\0b"s), 400},
            {"control characters", named("myname", "namex", "\x01\x1B"), 400},
            {"a line break", named("myprofile", "answer8x", "two\nlines"), 400},
            {"a tab", named("fsmall", "friendid", "a\tb"), 400},
            {"a password with a carriage return", with(sound, "passx", "right\r"), 400},
            {"what the boxes keep", named("namex1", "namex", "😀 \x7F\u0085"), 200},
        };
        // A number is written in decimal, with a minus and a fraction if it has them.
        for (const std::string odd :
             {"m3", "", " 3", "0x1F", "+3", "1e3", "NaN", "inf", "3.", ".5", "-", "--1"}) {
            cases.push_back({"the number \"" + odd + "\"", named("hax", "elementx", odd), 400});
        }
        // The last value is 2 to the power of 32, plus 1, so a number is judged by how it is
        // written and not by whether it fits in 32 bits.
        for (const std::string number : {"-1", "0", "12.5", "-2147483648", "4294967297"}) {
            cases.push_back({"the number " + number, named("hax", "elementx", number), 200});
        }
        // A colour is six hexadecimal digits, sent without its "0x".
        for (const std::string odd : {"0x12AB34", "12AB3", "12AB345", "12AB3G", ""}) {
            cases.push_back({"the colour \"" + odd + "\"", named("haircolor1", "haircolor", odd), 400});
        }
        // Digits of either case are taken.
        for (const std::string colour : {"12AB34", "abcdef"}) {
            cases.push_back({"the colour " + colour, named("haircolor1", "haircolor", colour), 200});
        }
        for (const Case& each : cases) {
            // Each case gets an empty archive, so the lookup below can only find what this very
            // write stored.
            Archive archive(":memory:");
            EXPECT_EQ((archive.*write)(each.form, "").status, each.status) << each.what;
            // This is null for an export without a password. It is followed only for an account,
            // whose form always has a passx, since with replaces the value and never removes the
            // name.
            const std::string* typed = findVariable(each.form, "passx");
            const Answer looked =
                account ? archive.dravellogin(lookup(*typed)) : archive.importdravel(lookup());
            // The result comes first in an answer. A write that was refused must also have left
            // nothing behind, so its lookup has to answer 3, not just its status be 400.
            EXPECT_EQ(looked.variables.front().second, each.status == 200 ? "2" : "3") << each.what;
        }
    }
    Archive archive(":memory:");
    archive.dravelregister(upload("MINE", "right", "mine"));
    // A lookup that gives two numbers is refused as a bad request, even though the first number
    // and the password would open the account.
    Form twice = lookup("right");
    twice.emplace_back("accountx", "987654321");
    EXPECT_EQ(archive.dravellogin(twice).status, 400);
    EXPECT_EQ(archive.importdravel(twice).status, 400);
}

TEST(Archive, ARecordStoredBeforeTheseRulesStillOpens) {
    const std::filesystem::path file = testing::TempDir() + "before-" + std::to_string(getpid());
    Archive archive(file);
    // That is 122,880 characters, where a write now takes 32 at most.
    const std::string password(120 << 10, 'p');
    const std::string name(1000, 'n');
    // The row breaks several of the rules for writes at once: a number given twice, one with a
    // leading zero, a number field that holds m3, control characters, and a name of 1000 letters.
    // Reading has to hand them back unchanged.
    Database::Statement(Database(file), "INSERT INTO records VALUES ('account', '123456789', ?, ?, ?)")
        .with({hashSecret("OLD"), seal("OLD", password),
               "accountx=123456789&accountx=023456789&hax=m3&myname=a%00b%01%0A&namex1=" + name})
        .next();
    EXPECT_THAT(archive.dravellogin(lookup(password)).variables,
                AllOf(Contains(Pair("xaccountx", "123456789")), Contains(Pair("xhax", "m3")),
                      Contains(Pair("xmyname", "a\0b\x01\n"s)), Contains(Pair("xnamex1", name))));

    // A character as the last server stored it: a request's worth of names that the game never had, each of
    // 40 units of four bytes that are not UTF-8. Its answer is three times as big, some 390 KB.
    const auto units = [](std::size_t first) {
        std::string text;
        for (std::size_t unit = first; unit < first + 40; ++unit) {
            text += {'\xF0', '\x80', static_cast<char>(0x80 | (unit >> 6 & 0x3F)),
                     static_cast<char>(0x80 | (unit & 0x3F))};
        }
        return text;
    };
    Form invented{{"namex", "old"}};
    std::size_t sent = 0;
    // A field is 160 bytes of name, 160 of value and 2 for its = and &, so 322 in all, and the
    // loop stops after 404 fields, just past 130,048 bytes.
    while (sent < (127 << 10)) {
        invented.emplace_back(units(invented.size()), units(0));
        sent += invented.back().first.size() + invented.back().second.size() + 2;
    }
    Database::Statement(Database(file), "INSERT INTO records VALUES ('character', '123456789', ?, '', ?)")
        .with({hashSecret("OLD"), encodeForm(invented)})
        .next();
    // The comparison below is of whole forms, so the fields must also come back in the order in
    // which they were stored, after the result.
    Form expected{{"systemResult", "2"}};
    for (const auto& [field, value] : invented) {
        expected.emplace_back("x" + field, value);
    }
    const Answer imported = archive.importdravel(lookup());
    EXPECT_EQ(imported.variables, expected);
    std::filesystem::remove(file);
}

// A write of every name that the game posts with it, each as long as the server lets it be: a text of 40
// characters of three bytes, each of which the answer escapes as nine; a number of 40 digits; a colour.
Form largest(Write write) {
    using enum AttributeKind;
    const std::string longest = times("兔", 40);
    Form form{{"accountx", "123456789"}, {"secretid", longest}};
    // A name that is already in the form is skipped, because the lists that feed this may name one
    // twice and the archive refuses a form that repeats a name.
    const auto add = [&](const std::string& name, AttributeKind kind) {
        if (!findVariable(form, name)) {
            form.emplace_back(name, kind == text      ? longest
                                    : kind == integer ? std::string(40, '9')
                                                      : "FFFFFF");
        }
    };
    if (write == &Archive::dravelregister) {
        form.emplace_back("passx", times("兔", 32));
        add("firsttime2", integer);
        for (const TravellingField& field : progressFields()) {
            add(field.name, field.kind);
        }
// Each row of the attribute table becomes one call of add. The name is turned into a string and
// joined with "1", which makes the field of the first slot, and the bare kind is found through the
// using enum above. The macro is undefined afterwards, as the other branch gives it another body.
#define MAROVELLE_ROW(name, kind, ...) add(#name "1", kind);
        MAROVELLE_LOOK_ATTRIBUTES(MAROVELLE_ROW)
#undef MAROVELLE_ROW
    } else {
        add("friendid", text);
#define MAROVELLE_ROW(name, kind, ...) add(#name, kind);
        MAROVELLE_ATTRIBUTES(MAROVELLE_ROW)
#undef MAROVELLE_ROW
    }
    return form;
}

TEST(Archive, TheLargestRecordOfTheGamesOwnFieldsFitsARequestAndAnswersInAbout30KB) {
    // Counts the two bytes for = and & with every field, so the sum is one more than is really
    // sent, as the last field has no & after it.
    const auto raw = [](const Form& form) {
        std::size_t bytes = 0;
        for (const auto& [name, value] : form) {
            bytes += name.size() + value.size() + 2;
        }
        return bytes;
    };
    Archive archive(":memory:");
    const Form account = largest(&Archive::dravelregister);
    const Form character = largest(&Archive::exportdravel);
    // The exact counts guard the limits below: if names dropped out of the tables, the forms would
    // shrink and the size checks would pass without testing the largest record. A field added to
    // or taken from the game has to be counted here too.
    ASSERT_EQ(account.size(), 601U);
    ASSERT_EQ(character.size(), 97U);
    // Sent unescaped, it is the most that one request can store.
    EXPECT_LE(raw(account), Patience{}.largestBody);
    // Both writes must have been stored, or the sizes below would be those of short refusals,
    // which fit any limit.
    ASSERT_EQ(archive.dravelregister(account).status, 200);
    ASSERT_EQ(archive.exportdravel(character).status, 200);
    EXPECT_LE(encodeForm(archive.dravellogin(lookup(*findVariable(account, "passx"))).variables).size(),
              30'000U);
    EXPECT_LE(encodeForm(archive.importdravel(lookup()).variables).size(), 6'500U);
}

// A clock that moves only when told.
struct Stopped {
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    // The function keeps a pointer to this object, so the object must stay in place and outlive
    // the archive that calls it. The tests declare it before the archive for that reason.
    Clock clock() {
        return [this] { return now; };
    }
};

TEST(Archive, AMissingAccountAnswersAsAWrongPasswordDoesAndBothCountAsFailures) {
    Stopped time;
    Archive archive(":memory:", time.clock());
    archive.dravelregister(upload("MINE", "right", "mine"));
    // The two lookups come from different addresses, so that the failure of one does not count
    // against the other.
    const Answer wrong = archive.dravellogin(lookup("wrong"), "10.0.0.1");
    // This is the first failure of 10.0.0.2. The four in the loop below make it five, after which
    // even the right password is refused until a second has passed.
    const Answer missing = archive.dravellogin(lookup("wrong", "987654321"), "10.0.0.2");
    EXPECT_EQ(wrong.status, missing.status);
    EXPECT_EQ(wrong.variables, missing.variables);
    EXPECT_THAT(missing.variables, refused);
    // Five failures on numbers that are not there make the client wait as well.
    for (const char* number : {"111111111", "222222222", "333333333", "444444444"}) {
        archive.dravellogin(lookup("wrong", number), "10.0.0.2");
    }
    EXPECT_THAT(archive.dravellogin(lookup("right"), "10.0.0.2").variables, refused);
    time.now += std::chrono::seconds(1);
    EXPECT_THAT(archive.dravellogin(lookup("right"), "10.0.0.2").variables,
                testing::Contains(Pair("xnamex1", "mine")));
}

TEST(Archive, GuessingLocksTheGuesserOutButNotTheOwnerElsewhere) {
    Stopped time;
    Archive archive(":memory:", time.clock());
    archive.dravelregister(upload("MINE", "right", "mine"));
    // The clock stands still throughout, so all five failures fall in the same moment and no
    // waiting time runs off between them.
    for (int guess = 0; guess < 5; ++guess) {
        EXPECT_THAT(archive.dravellogin(lookup(std::to_string(guess)), "10.0.0.9").variables, refused);
    }
    // Too soon, the right password is refused unchecked, so a lucky guess tells the guesser nothing.
    EXPECT_THAT(archive.dravellogin(lookup("right"), "10.0.0.9").variables, refused);
    const auto opens = testing::Contains(Pair("xsecretid", "MINE"));
    // The clock has not moved yet, so this opens only because failures are counted by address and
    // not against the account.
    EXPECT_THAT(archive.dravellogin(lookup("right"), "192.168.1.5").variables, opens);
    time.now += std::chrono::seconds(1);
    EXPECT_THAT(archive.dravellogin(lookup("right"), "10.0.0.9").variables, opens);
}

TEST(Archive, OneClientWritesOnlySoMuch) {
    Stopped time;
    // Two writes may come at once, and after that one more for every 60 seconds.
    Archive archive(":memory:", time.clock(), {.writes = {.burst = 2, .refill = std::chrono::seconds(60)}});
    const auto at = [](const char* number) {
        return Form{{"accountx", number}, {"secretid", "MINE"}, {"namex", "x"}};
    };
    // Each accepted write from this address goes to a number of its own with the same secret, so
    // ownership cannot be what refuses one.
    EXPECT_EQ(archive.exportdravel(at("100000001"), "10.0.0.1").status, 200);
    EXPECT_EQ(archive.exportdravel(at("100000002"), "10.0.0.1").status, 200);
    EXPECT_EQ(archive.exportdravel(at("100000003"), "10.0.0.1").status, 429);
    // The number that was just refused is taken from another address, so the limit belongs to the
    // client.
    EXPECT_EQ(archive.exportdravel(at("100000003"), "10.0.0.2").status, 200);
    // A minute gives back one write and not the whole burst of two: the next is taken, and the one
    // after it is refused again.
    time.now += std::chrono::seconds(60);
    EXPECT_EQ(archive.exportdravel(at("100000004"), "10.0.0.1").status, 200);
    EXPECT_EQ(archive.exportdravel(at("100000005"), "10.0.0.1").status, 429);
    // The write answered with 429 stored nothing under its number.
    EXPECT_THAT(archive.importdravel(lookup("", "100000005")).variables, refused);
}

TEST(Forms, ThatAreBrokenOrCutShortAreRefused) {
    // An empty piece before the first & and the line break at the end are passed over, a plus
    // becomes a space, %2B becomes a plus, and a field with an empty value is kept.
    EXPECT_EQ(decodeForm("&a=1+%2B&b=\n"), (Form{{"a", "1 +"}, {"b", ""}}));
    // One bad piece refuses the whole form, even after a good one as in a=1&b. The %-1 is there
    // because a lenient number parser would read -1 as a number, where an escape needs two
    // hexadecimal digits.
    for (const char* broken : {"<html>", "a=1&b", "a=%E", "a=%", "a=%-1", "%zz=1"}) {
        EXPECT_EQ(decodeForm(broken), std::nullopt) << broken;
    }
}

}  // namespace
}  // namespace marovelle
