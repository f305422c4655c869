#include "certificate.h"

#include "https_server.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

namespace marovelle {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;
using testing::StartsWith;

using Clock = std::chrono::system_clock;

std::string contentOf(const std::filesystem::path& file) {
    std::ostringstream bytes;
    bytes << std::ifstream(file).rdbuf();
    return bytes.str();
}

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

// Whether a game that trusts every certificate in `trusted`, as the game does with the file that it is
// given, accepts the certificate file that the server shows when it calls the server `name`; by its clock
// at `when`, or by the real one.
bool letsIn(const std::string& trusted, const std::filesystem::path& shownFile, const std::string& name,
            std::optional<Clock::time_point> when = std::nullopt) {
    const auto certificatesIn = [](const std::string& text) {
        const Owned<BIO> in(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free_all);
        std::vector<Owned<X509>> all;
        while (X509* next = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
            all.emplace_back(next, X509_free);
        }
        ERR_clear_error();
        return all;
    };
    const Owned<X509_STORE> store(X509_STORE_new(), X509_STORE_free);
    for (const auto& certificate : certificatesIn(trusted)) {
        X509_STORE_add_cert(store.get(), certificate.get());
    }
    auto shown = certificatesIn(contentOf(shownFile));
    if (shown.empty()) {
        return false;
    }
    const Owned<STACK_OF(X509)> chain(sk_X509_new_null(),
                                      [](STACK_OF(X509) * stack) { sk_X509_free(stack); });
    for (std::size_t at = 1; at < shown.size(); ++at) {
        sk_X509_push(chain.get(), shown[at].get());
    }
    const Owned<X509_STORE_CTX> check(X509_STORE_CTX_new(), X509_STORE_CTX_free);
    X509_STORE_CTX_init(check.get(), store.get(), shown.front().get(), chain.get());
    X509_VERIFY_PARAM* rules = X509_STORE_CTX_get0_param(check.get());
    if (when) {
        X509_VERIFY_PARAM_set_time(rules, Clock::to_time_t(*when));
    }
    if (isAddress(name)) {
        X509_VERIFY_PARAM_set1_ip_asc(rules, name.c_str());
    } else {
        X509_VERIFY_PARAM_set1_host(rules, name.c_str(), name.size());
    }
    return X509_verify_cert(check.get()) == 1;
}

std::string pemOf(X509* certificate) {
    const Owned<BIO> out(BIO_new(BIO_s_mem()), BIO_free_all);
    PEM_write_bio_X509(out.get(), certificate);
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(out.get(), &bytes);
    return {bytes, static_cast<std::size_t>(size)};
}

Owned<X509> certificateIn(const std::filesystem::path& file) {
    const Owned<BIO> in(BIO_new_file(file.c_str(), "r"), BIO_free_all);
    return {in ? PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr) : nullptr, X509_free};
}

Owned<EVP_PKEY> keyIn(const std::filesystem::path& file) {
    const Owned<BIO> in(BIO_new_file(file.c_str(), "r"), BIO_free_all);
    return {in ? PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free};
}

std::string commonNameOf(X509* certificate) {
    std::array<char, 256> text{};
    const int size = X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName,
                                               text.data(), text.size());
    return size < 0 ? "" : text.data();
}

// A certificate that the test makes with OpenSSL alone, as another authority would: for `names` (as in a
// subjectAltName line, such as "DNS:a,IP:1.2.3.4"), or an authority when there are none; signed with
// `issuerKey` by `issuer`, or by itself.
struct Made {
    Owned<X509> certificate{nullptr, X509_free};
    Owned<EVP_PKEY> key{nullptr, EVP_PKEY_free};
};

Made makeCertificate(const std::string& commonName, const std::string& names, const Made* issuer = nullptr,
                     EVP_PKEY* key = nullptr) {
    Made made;
    made.key.reset(key != nullptr && EVP_PKEY_up_ref(key) == 1 ? key : EVP_EC_gen("P-256"));
    made.certificate.reset(X509_new());
    X509* certificate = made.certificate.get();
    X509* signer = issuer != nullptr ? issuer->certificate.get() : certificate;
    X509_set_version(certificate, X509_VERSION_3);
    static long serial = 1000;
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), ++serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    X509_set_issuer_name(certificate, X509_get_subject_name(signer));
    X509_set_pubkey(certificate, made.key.get());
    X509V3_CTX context;
    X509V3_set_ctx(&context, signer, certificate, nullptr, nullptr, 0);
    for (const auto& [kind, value] : std::vector<std::pair<int, std::string>>{
             {NID_basic_constraints, names.empty() ? "critical,CA:TRUE" : "critical,CA:FALSE"},
             {NID_key_usage, names.empty() ? "critical,keyCertSign" : "critical,digitalSignature"},
             {NID_subject_alt_name, names},
         }) {
        if (!value.empty()) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, kind, value.c_str());
            X509_add_ext(certificate, extension, -1);
            X509_EXTENSION_free(extension);
        }
    }
    X509_sign(certificate, issuer != nullptr ? issuer->key.get() : made.key.get(), EVP_sha256());
    return made;
}

void writePem(const std::filesystem::path& file, X509* certificate) {
    std::ofstream(file) << pemOf(certificate);
}

// A key, kept under `passphrase` when one is given.
void writePem(const std::filesystem::path& file, EVP_PKEY* key, const std::string& passphrase = "") {
    const Owned<BIO> out(BIO_new_file(file.c_str(), "w"), BIO_free_all);
    PEM_write_bio_PKCS8PrivateKey(out.get(), key, passphrase.empty() ? nullptr : EVP_aes_256_cbc(),
                                  passphrase.data(), static_cast<int>(passphrase.size()), nullptr, nullptr);
}

// Every file in a folder, with what it holds.
std::map<std::filesystem::path, std::string> filesIn(const std::filesystem::path& folder) {
    std::map<std::filesystem::path, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path()] = contentOf(entry.path());
    }
    return files;
}

// What `doing` threw, or nothing.
std::string failureOf(const std::function<void()>& doing) {
    try {
        doing();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

// A moment of a clock of the test's own, on a whole minute, as the server tells times to the minute.
Clock::time_point noonOf(std::chrono::year_month_day day) {
    return std::chrono::sys_days(day) + std::chrono::hours(12);
}

mode_t modeOf(const std::filesystem::path& file) {
    struct stat about {};
    return stat(file.c_str(), &about) == 0 ? about.st_mode & 0777 : 0;
}

struct Certificates : testing::Test {
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A server's folder among the test's own.
    void copyFolder(const std::string& name) const {
        for (const char* file : {"certificate.pem", "key.pem"}) {
            std::filesystem::copy_file(std::filesystem::path(SERVER_FOLDERS) / name / file, folder / file);
        }
    }

    std::string ensure(const std::vector<std::string>& names, const std::vector<std::string>& courtesy = {},
                       const std::vector<std::string>& ours = {}) {
        return ensureCertificate(certificate, key, names, courtesy, ours);
    }

    std::string ensureAt(Clock::time_point clock, const std::vector<std::string>& names) {
        return ensureCertificate(certificate, key, names, {}, {}, clock);
    }

    // The owner's chain for game.example.org, from an authority other than the server's, as a public one.
    struct Chain {
        Made root = makeCertificate("Pretend Public Root", "");
        Made issuer = makeCertificate("Pretend Issuer", "", &root);
        Made served = makeCertificate("game.example.org", "DNS:game.example.org", &issuer);
    };

    void putChain(const Chain& chain) const {
        std::ofstream(certificate) << pemOf(chain.served.certificate.get()) +
                                          pemOf(chain.issuer.certificate.get());
        writePem(key, chain.served.key.get());
    }

    const std::filesystem::path folder = testing::TempDir() + "certificates-" + std::to_string(getpid());
    const std::filesystem::path certificate = folder / "certificate.pem";
    const std::filesystem::path key = folder / "key.pem";
    const std::filesystem::path authority = folder / "authority.pem";
    const std::filesystem::path authorityKey = folder / "authority-key.pem";
};

TEST_F(Certificates, OneThatMissesANameIsMadeAnewWithTheSameKeyAndItsOldNames) {
    EXPECT_THAT(ensure({"127.0.0.1"}, {"localhost", "home-pc"}), HasSubstr("Made"));
    EXPECT_THAT(namesInCertificate(certificate), ElementsAre("localhost", "home-pc", "127.0.0.1"));
    const std::string first = contentOf(certificate);
    const std::string keyText = contentOf(key);

    EXPECT_EQ(ensure({"127.0.0.1", "HOME-PC"}), "");
    EXPECT_EQ(contentOf(certificate), first);

    const std::string told = ensure({"192.168.1.20", "0:0::1"}, {"unused"});
    EXPECT_THAT(told, HasSubstr("did not name 192.168.1.20, ::1"));
    EXPECT_THAT(told, HasSubstr("copies of the authority still hold"));
    EXPECT_THAT(namesInCertificate(certificate),
                ElementsAre("localhost", "home-pc", "127.0.0.1", "192.168.1.20", "::1"));
    EXPECT_EQ(contentOf(key), keyText);

    std::ofstream(certificate) << "damaged";
    EXPECT_THAT(ensure({"10.0.0.1"}), HasSubstr("could not be read"));
    EXPECT_THAT(namesInCertificate(certificate), ElementsAre("10.0.0.1"));
    EXPECT_EQ(contentOf(key), keyText);
}

TEST_F(Certificates, TheAuthorityIsMadeOnceAndSignsEveryCertificateThatFollows) {
    EXPECT_EQ(ensure({"localhost", "127.0.0.1"}),
              "Made the authority " + authority.string() + " and the certificate " + certificate.string() +
                  ", naming localhost, 127.0.0.1. Copy " + authority.string() +
                  ", once, to each other computer that uses this server.");
    const std::string copy = contentOf(authority);
    const std::string authorityKeyText = contentOf(authorityKey);
    EXPECT_EQ(modeOf(authorityKey), 0600);
    EXPECT_EQ(modeOf(key), 0600);

    const Owned<BIO> in(BIO_new_mem_buf(copy.data(), static_cast<int>(copy.size())), BIO_free_all);
    const Owned<X509> signer(PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr), X509_free);
    ASSERT_TRUE(signer);
    EXPECT_EQ(X509_check_ca(signer.get()), 1);
    EXPECT_EQ(X509_get_pathlen(signer.get()), 0);
    EXPECT_EQ(X509_get_key_usage(signer.get()), std::uint32_t{KU_KEY_CERT_SIGN | KU_CRL_SIGN});
    EXPECT_EQ(PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr), nullptr) << "the authority alone";

    // The server moves, is renamed, and loses its certificate: the one copy still lets the players in.
    std::string before = contentOf(certificate);
    for (const char* name : {"192.0.2.7", "family-pc", "2001:db8::7", "127.0.0.1"}) {
        if (name == std::string("127.0.0.1")) {
            std::filesystem::remove(certificate);
        }
        EXPECT_THAT(ensure({name}), HasSubstr("copies of the authority still hold"));
        EXPECT_NE(contentOf(certificate), before);
        before = contentOf(certificate);
        EXPECT_TRUE(letsIn(copy, certificate, name)) << name;
        EXPECT_FALSE(letsIn(copy, certificate, "elsewhere.example"));
    }
    EXPECT_EQ(contentOf(authority), copy);
    EXPECT_EQ(contentOf(authorityKey), authorityKeyText);
    // What the server shows cannot sign for another server.
    const Owned<BIO> file(BIO_new_file(certificate.c_str(), "r"), BIO_free_all);
    const Owned<X509> served(PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr), X509_free);
    ASSERT_TRUE(served);
    EXPECT_EQ(X509_check_ca(served.get()), 0);
}

TEST_F(Certificates, AFolderFromBeforeKeepsItsCertificateUntilItMustChangeAndSaysSoOnce) {
    copyFolder("earlier_server");
    const std::string oldCopy = contentOf(certificate);
    const std::vector<std::string> named{"localhost", "127.0.0.1", "::1"};

    EXPECT_THAT(ensure(named), HasSubstr("served as before"));
    EXPECT_EQ(contentOf(certificate), oldCopy);
    const std::string newCopy = contentOf(authority);  // as the README now tells
    EXPECT_EQ(ensure(named), "");
    for (const std::string* copy : {&oldCopy, &newCopy}) {
        EXPECT_TRUE(letsIn(*copy, certificate, "localhost"));
    }

    const std::string told = ensure({"192.0.2.7"});
    EXPECT_THAT(told, HasSubstr("did not name 192.0.2.7"));
    EXPECT_THAT(told, HasSubstr("trusted it before need the authority now. Copy " + authority.string()));
    EXPECT_FALSE(letsIn(oldCopy, certificate, "192.0.2.7"));
    EXPECT_TRUE(letsIn(newCopy, certificate, "192.0.2.7"));
    EXPECT_TRUE(letsIn(contentOf(authority), certificate, "192.0.2.7"));
    EXPECT_NE(contentOf(authority), newCopy) << "the old certificate is no longer in it";

    EXPECT_THAT(ensure({"192.0.2.8"}), AllOf(HasSubstr("still hold"), Not(HasSubstr("need"))));
    EXPECT_TRUE(letsIn(newCopy, certificate, "192.0.2.8"));
}

TEST_F(Certificates, OneThatAnotherAuthoritySignedIsNeverReplacedAndTheStartSaysWhatItLacks) {
    const Chain chain;
    putChain(chain);
    // The players reach it by its name, so it need not name the address that the server listens on.
    EXPECT_THAT(
        ensure({"game.example.org"}, {}, {"192.0.2.7"}),
        HasSubstr(". " + certificate.string() + ", which another authority signed, is served as it is."));
    const auto served = filesIn(folder);

    // Started once without --name, on every address, and then with a name too many.
    EXPECT_EQ(ensure({"localhost", "127.0.0.1", "192.0.2.1", "192.0.2.7"}, {"localhost", "family-pc"}),
              certificate.string() +
                  ", which another authority signed, is served as it is, though it does not name localhost, "
                  "127.0.0.1, 192.0.2.1, 192.0.2.7: a game that dials any of them refuses it. It names "
                  "game.example.org.");
    EXPECT_THAT(ensure({"game.example.org", "family-pc"}, {}, {"192.0.2.7"}),
                HasSubstr("though it does not name family-pc: a game that dials family-pc refuses it."));
    EXPECT_EQ(ensure({"GAME.example.org"}, {}, {"192.0.2.7"}), "");
    EXPECT_EQ(filesIn(folder), served);
    EXPECT_TRUE(letsIn(pemOf(chain.root.certificate.get()), certificate, "game.example.org"));

    // Out of its time by this computer's clock, it is told, and still kept; the server's own authority, which
    // signs nothing that is served, is not.
    const std::string expired = ensureAt(Clock::now() + std::chrono::years(31), {"game.example.org"});
    EXPECT_THAT(expired,
                AllOf(StartsWith(certificate.string() + ", which another authority signed, is served "
                                                        "as it is, though it was valid only until "),
                      HasSubstr(": a game whose clock agrees refuses it. Put a certificate that is "
                                "valid now in its place, or, if this computer's clock is wrong, set "
                                "it right."),
                      Not(HasSubstr("authority " + authority.string()))));
    EXPECT_THAT(ensureAt(Clock::now() - std::chrono::days(2), {"localhost"}),
                HasSubstr("does not name localhost: a game that dials localhost refuses it. It names "
                          "game.example.org. It is valid only from "));
    EXPECT_EQ(filesIn(folder), served);
}

TEST_F(Certificates, AnOwnersCertificateWithoutAKeyThatTheServerCanUseStopsTheStartAndChangesNothing) {
    const Chain chain;
    putChain(chain);
    EXPECT_THAT(ensure({"game.example.org"}), HasSubstr("is served as it is"));
    const auto whole = filesIn(folder);
    const Made stranger = makeCertificate("stranger", "DNS:stranger");
    const std::string unusable =
        ", and " + certificate.string() +
        ", which another authority signed, can be served only with its own key; nothing was changed. Put its "
        "key back as " +
        key.string() + "; or, to serve a certificate of the server's own, move " + certificate.string() +
        " away.";
    for (const auto& [spoil, told] : std::vector<std::pair<std::function<void()>, std::string>>{
             {[&] { std::filesystem::remove(key); }, key.string() + " is not there" + unusable},
             {[&] { std::ofstream(key) << "damaged"; }, key.string() + " could not be read" + unusable},
             {[&] { writePem(key, stranger.key.get()); },
              certificate.string() + " does not go with " + key.string() + unusable},
             {[&] { writePem(key, chain.served.key.get(), "secret"); }, key.string() + " needs a passphrase"},
             {[&] { writePem(authorityKey, keyIn(authorityKey).get(), "secret"); },
              authorityKey.string() + " needs a passphrase"},
         }) {
        spoil();
        const auto spoilt = filesIn(folder);
        EXPECT_EQ(failureOf([&] { ensure({"localhost", "127.0.0.1"}); }).substr(0, told.size()), told);
        EXPECT_EQ(filesIn(folder), spoilt);
        for (const auto& [file, content] : whole) {
            std::ofstream(file) << content;
        }
    }
}

TEST_F(Certificates, TheCommonNameIsOneOfItsNamesAndOneThatIsNotIsMadeAnew) {
    const std::string longName = std::string(60, 'a') + ".example.org";  // longer than a common name may be
    using Case = std::tuple<std::vector<std::string>, std::vector<std::string>, std::string>;
    for (const auto& [names, courtesy, title] : std::vector<Case>{
             {{"127.0.0.1"}, {"localhost", "home-pc"}, "localhost"},
             {{"FAMILY-pc", "192.0.2.9"}, {"localhost", "127.0.0.1"}, "family-pc"},
             {{"2001:db8::9"}, {}, "2001:db8::9"},
             {{longName, "10.0.0.1"}, {}, "10.0.0.1"},
             {{longName}, {}, ""},
         }) {
        std::filesystem::remove(certificate);
        ensure(names, courtesy);
        const auto served = certificateIn(certificate);
        ASSERT_TRUE(served);
        EXPECT_EQ(commonNameOf(served.get()), title);
        EXPECT_TRUE(letsIn(contentOf(authority), certificate, names.front()));
        // With no common name, the names are all that it has, and must be read.
        const int at = X509_get_ext_by_NID(served.get(), NID_subject_alt_name, -1);
        EXPECT_EQ(X509_EXTENSION_get_critical(X509_get_ext(served.get(), at)), title.empty() ? 1 : 0);
    }

    // As earlier servers made them: signed by the authority, under a common name that is no host name.
    const std::string copy = contentOf(authority);
    const Made signer{certificateIn(authority), keyIn(authorityKey)};
    const Made earlier =
        makeCertificate("Marovelle server", "DNS:localhost,IP:127.0.0.1,IP:::1", &signer, keyIn(key).get());
    writePem(certificate, earlier.certificate.get());
    const std::string keyText = contentOf(key);
    EXPECT_TRUE(letsIn(copy, certificate, "::1"));
    EXPECT_THAT(
        ensure({"localhost"}),
        AllOf(HasSubstr(certificate.string() + " had the common name \"Marovelle server\", which is not "
                                               "one of its names, so it was made anew"),
              HasSubstr("copies of the authority still hold")));
    EXPECT_EQ(commonNameOf(certificateIn(certificate).get()), "localhost");
    EXPECT_THAT(namesInCertificate(certificate), ElementsAre("localhost", "127.0.0.1", "::1"));
    EXPECT_EQ(contentOf(key), keyText);
    EXPECT_TRUE(letsIn(copy, certificate, "::1"));
    EXPECT_EQ(ensure({"localhost"}), "");
    EXPECT_FALSE(std::filesystem::exists(certificate.string() + ".old-1"))
        << "the server's own needs no copy";
}

// The owner may remove an authority, as the server offers when it is damaged. The certificate that the one
// before signed is the server's own, and is made anew once it must change, unlike an owner's.
TEST_F(Certificates, OneThatAnAuthorityBeforeSignedIsKeptInACopyWhenItMustBeMadeAnew) {
    ensure({"localhost", "127.0.0.1"});
    const std::string before = contentOf(certificate);
    const std::string keyText = contentOf(key);
    const std::string oldCopy = contentOf(authority);
    const std::filesystem::path firstCopy = certificate.string() + ".old-1";
    std::filesystem::remove(authority);
    std::filesystem::remove(authorityKey);

    EXPECT_THAT(ensure({"localhost"}),
                HasSubstr(certificate.string() + ", which an authority of this server's from before signed, "
                                                 "is served as before"));
    EXPECT_EQ(contentOf(certificate), before);
    const std::string newCopy = contentOf(authority);
    EXPECT_NE(newCopy, oldCopy);
    EXPECT_EQ(ensure({"localhost"}), "");

    const std::string told = ensure({"family-pc"});
    EXPECT_THAT(told, HasSubstr("did not name family-pc, so it was made anew"));
    EXPECT_THAT(told, HasSubstr("The certificate that was there is kept as " + firstCopy.string() + "."));
    EXPECT_EQ(contentOf(firstCopy), before);
    EXPECT_EQ(contentOf(key), keyText) << "made anew with the same key";
    EXPECT_THAT(namesInCertificate(certificate), ElementsAre("localhost", "127.0.0.1", "family-pc"));
    EXPECT_TRUE(letsIn(newCopy, certificate, "family-pc"));

    // Put back beside a key that cannot be read: that is kept too, and so is the first copy.
    std::filesystem::copy_file(firstCopy, certificate, std::filesystem::copy_options::overwrite_existing);
    std::ofstream(key) << "damaged";
    EXPECT_THAT(ensure({"family-pc"}), HasSubstr("kept as " + certificate.string() +
                                                 ".old-2, and its key as " + key.string() + ".old-1."));
    EXPECT_EQ(contentOf(certificate.string() + ".old-2"), before);
    EXPECT_EQ(contentOf(key.string() + ".old-1"), "damaged");
    EXPECT_EQ(modeOf(key.string() + ".old-1"), 0600);
    EXPECT_EQ(contentOf(firstCopy), before);
}

// The clock said three days ahead at the first start, and was then put right; or the years have passed.
TEST_F(Certificates, OneOfItsOwnThatTheClockDisagreesWithIsMadeAnewAndAnAuthorityOutOfTimeIsTold) {
    using std::chrono::days;
    const std::vector<std::string> names{"localhost", "127.0.0.1"};
    const Clock::time_point now = noonOf(std::chrono::year{2030} / 6 / 1);
    ensureAt(now + days(3), names);
    const std::string copy = contentOf(authority);

    const std::string told = ensureAt(now, names);
    const std::string clock = ", and this computer's clock says 2030-06-01 12:00 UTC";
    EXPECT_EQ(told,
              certificate.string() + " is valid only from 2030-06-03 12:00 UTC" + clock +
                  ", so it was made anew, naming localhost, 127.0.0.1, and signed by the authority. The "
                  "players' copies of the authority still hold.\nThe authority " +
                  authority.string() + " is valid only from 2030-06-03 12:00 UTC" + clock +
                  ", so a game whose clock agrees refuses this server. If this computer's clock is wrong, "
                  "set it right. If it is right, the games take the server from then on; to let them in "
                  "sooner, remove " +
                  authority.string() + ", " + authorityKey.string() + " and " + certificate.string() +
                  " and start the server again: it makes a new authority, which every player then has "
                  "to copy again.");
    EXPECT_EQ(contentOf(authority), copy);
    EXPECT_FALSE(letsIn(copy, certificate, "localhost", now));
    EXPECT_TRUE(letsIn(copy, certificate, "localhost", now + days(2)));
    EXPECT_THAT(ensureAt(now + days(1), names), StartsWith("The authority " + authority.string()));
    EXPECT_EQ(ensureAt(now + days(2), names), "");

    // What it says to do lets the players in at once, with a copy of the new authority.
    for (const auto& file : {authority, authorityKey, certificate}) {
        std::filesystem::remove(file);
    }
    EXPECT_THAT(ensureAt(now, names), StartsWith("Made the authority "));
    EXPECT_TRUE(letsIn(contentOf(authority), certificate, "localhost", now));

    const Clock::time_point later = noonOf(std::chrono::year{2061} / 6 / 1);
    const std::string laterClock = ", and this computer's clock says 2061-06-01 12:00 UTC";
    EXPECT_THAT(
        ensureAt(later, names),
        AllOf(StartsWith(certificate.string() + " was valid only until 2040-05-29 12:00 UTC" + laterClock +
                         ", so it was made anew"),
              HasSubstr("\nThe authority " + authority.string() +
                        " was valid only until 2060-05-24 12:00 UTC" + laterClock +
                        ", so a game whose clock agrees refuses this server. If this computer's clock is "
                        "wrong, set it right. If it is right, remove ")));
}

TEST_F(Certificates, AnAuthorityThatIsDamagedOrHalfThereIsNeverReplaced) {
    ensure({"127.0.0.1"});
    const std::string shown = contentOf(certificate);
    const std::string authorityText = contentOf(authority);
    const std::string authorityKeyText = contentOf(authorityKey);
    for (const auto& spoil : std::vector<std::function<void()>>{
             [&] { std::filesystem::remove(authorityKey); },
             [&] { std::filesystem::remove(authority); },
             [&] { std::ofstream(authority) << "damaged"; },
             [&] {
                 std::filesystem::copy_file(key, authorityKey,
                                            std::filesystem::copy_options::overwrite_existing);
             },
         }) {
        spoil();
        try {
            ensure({"192.0.2.9"});
            ADD_FAILURE() << "made do with a spoilt authority";
        } catch (const std::runtime_error& failure) {
            EXPECT_THAT(failure.what(),
                        AllOf(HasSubstr(authority.string()), HasSubstr(authorityKey.string())));
        }
        EXPECT_EQ(contentOf(certificate), shown);
        std::ofstream(authority) << authorityText;
        std::ofstream(authorityKey) << authorityKeyText;
    }
}

TEST(CertifiableNames, AreAddressesAndHostNamesOnly) {
    for (const char* name : {"10.1.2.3", "::", "fe80::1", "home-pc", "a.example.org", "x1"}) {
        EXPECT_TRUE(isCertifiableName(name)) << name;
    }
    for (const char* name :
         {"", "x,IP:1.2.3.4", "-a", "a-", "a..b", ".a", "a b", "10.1.2.3/8", "*.example"}) {
        EXPECT_FALSE(isCertifiableName(name)) << name;
    }
    // Games read a name that ends in a number as an address.
    for (const char* name : {"1.2.3.4.5", "pc.2", "pc.0x1f", "3221225991", "192.0.2.010"}) {
        EXPECT_FALSE(isCertifiableName(name)) << name;
    }
    EXPECT_TRUE(isCertifiableName("pc.2b"));
    EXPECT_THAT(addressesToReach("0.0.0.0"), testing::Contains("127.0.0.1"));
    EXPECT_THAT(addressesToReach("::"), testing::Not(testing::Contains(testing::StartsWith("fe80:"))));
    EXPECT_THAT(addressesToReach("::0:1"), ElementsAre("::1"));
}

TEST(OddAddresses, AreToldWithTheAddressToWrite) {
    const std::string zeros = "has zeros in front of its numbers, which some programs read as octal";
    const std::string otherwise = "is an IPv4 address written otherwise than as four plain numbers";
    for (const auto& [name, plain, why] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"192.000.002.010", "192.0.2.10", zeros},
             {"192.168.001.020", "192.168.1.20", zeros},
             {"3221225991", "192.0.2.7", otherwise},
             {"0xC0.0.2.7", "192.0.2.7", otherwise},
             {"0300.0.2.7", "192.0.2.7", otherwise},
             {"192.0.2", "192.0.0.2", otherwise},
         }) {
        const auto odd = oddAddress(name);
        ASSERT_TRUE(odd) << name;
        EXPECT_EQ(odd->plain, plain) << name;
        EXPECT_THAT(odd->why, StartsWith(why)) << name;
    }
    for (const char* name :
         {"192.0.2.10", "::ffff:192.0.2.10", "family-pc", "256.0.0.1", "1.2.3.4.5", "1.2.3.4 "}) {
        EXPECT_FALSE(oddAddress(name)) << name;
    }
}

// How a start of the server's program went: 0 when it listened, and was then ended, or else the status with
// which it stopped by itself; and all that it told its owner.
struct Started {
    int status = -1;
    std::string said;
};

// Starts the server until it says where it listens, then ends it. Given `network`, shell lines that set up
// a network, it runs in a network of its own made by them.
Started runServer(const std::vector<std::string>& arguments, const std::string& network = "") {
    std::vector<std::string> words{MAROVELLE_SERVER};
    if (!network.empty()) {
        words = {"unshare", "--net", "sh", "-ec", network + "exec \"$0\" \"$@\"", MAROVELLE_SERVER};
    }
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> line;
    for (std::string& word : words) {
        line.push_back(word.data());
    }
    line.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    const std::string saidFile = testing::TempDir() + "said-" + std::to_string(getpid());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, saidFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t process = 0;
    const bool started = posix_spawnp(&process, line[0], &actions, nullptr, line.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char byte = 0;
    while (started && read(out[0], &byte, 1) == 1 && byte != '\n') {
    }
    close(out[0]);
    if (!started) {
        return {};
    }
    const bool listening = byte == '\n';
    if (listening) {
        kill(process, SIGTERM);
    }
    int status = 0;
    waitpid(process, &status, 0);
    Started run{listening ? 0 : WIFEXITED(status) ? WEXITSTATUS(status) : -1, contentOf(saidFile)};
    std::filesystem::remove(saidFile);
    return run;
}

TEST_F(Certificates, TheServerNamesWhereItListensOrWhatItIsTold) {
    const std::string data = folder.string();
    const Started plainly = runServer({"--data", data + "/a", "--port", "0"});
    ASSERT_EQ(plainly.status, 0);
    EXPECT_THAT(plainly.said, HasSubstr("marovelle-server: Only this computer can reach this server."));
    EXPECT_THAT(namesInCertificate(folder / "a" / "certificate.pem"),
                IsSupersetOf({"localhost", "127.0.0.1"}));
    ASSERT_EQ(runServer({"--data", data + "/a", "--port", "0", "--listen", "[::1]"}).status, 0);
    EXPECT_THAT(namesInCertificate(folder / "a" / "certificate.pem"), IsSupersetOf({"127.0.0.1", "::1"}));

    ASSERT_EQ(
        runServer({"--data", data + "/b", "--port", "0", "--name", "pc.example,10.1.2.3", "--name", "::2"})
            .status,
        0);
    // Loopback too, for the game beside the server.
    EXPECT_THAT(namesInCertificate(folder / "b" / "certificate.pem"),
                ElementsAreArray({"localhost", "127.0.0.1", "::1", "pc.example", "10.1.2.3", "::2"}));

    // What was wrong, and then the usage.
    for (const auto& [wrong, told] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--listen", "family-pc"},
              "not a name. Give the address with --listen and the name with --name"},
             {{"--listen", "family-pc:8443"}, " --port 8443 --name family-pc\n"},
             {{"--listen", "192.0.2.8:8443"}, "the port goes in --port: --listen 192.0.2.8 --port 8443\n"},
             {{"--listen", "[2001:db8::8]:8443"}, "--listen 2001:db8::8 --port 8443\n"},
             {{"--listen", "a b"}, "\"a b\" is none"},
             {{"--listen", "192.168.001.020"},
              "--listen takes an address written plainly, and 192.168.001.020 has zeros in front of its "
              "numbers, "
              "which some programs read as octal. Write it as 192.168.1.20: --listen 192.168.1.20\n"},
             {{"--listen", "0300.0.2.7:8443"}, "Write it as 192.0.2.7: --listen 192.0.2.7 --port 8443\n"},
             {{"--listen", "192.0.2.1:99999"},
              "the port goes in --port: --listen 192.0.2.1 (99999 is no port: a port is a number from 0 to "
              "65535)\n"},
             {{"--listen", "fe80::1"}, "--listen cannot take fe80::1: it is a link-local address"},
             {{"--name", "pc,192.0.2.010"},
              "--name takes addresses written plainly, and 192.0.2.010 has zeros in front of its numbers"},
             {{"--name", "3221225991"}, "Write it as 192.0.2.7: --name 192.0.2.7\n"},
             {{"--name", "a,IP:1.2.3.4"}, "\"IP:1.2.3.4\" is neither"},
             {{"--name", ""}, "was given none"},
             {{"--port", "65536"}, "--port takes a number from 0 to 65535"},
             {{"--listen"}, "--listen needs a value"},
             {{"--lisen", "::1"}, "there is no option --lisen"},
         }) {
        std::vector<std::string> arguments{"--data", data + "/c", "--port", "0"};
        arguments.insert(arguments.end(), wrong.begin(), wrong.end());
        const Started started = runServer(arguments);
        EXPECT_EQ(started.status, 2) << wrong.front();
        EXPECT_THAT(started.said,
                    AllOf(StartsWith("marovelle-server: "), HasSubstr(told), HasSubstr("\nusage: ")));
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "c"));
}

TEST_F(Certificates, AServerThatCannotListenSaysWhyAndChangesNothing) {
    const Listener taken("127.0.0.1", 0);
    const std::string port = std::to_string(taken.port());
    const Started started = runServer({"--data", (folder / "d").string(), "--port", port});
    EXPECT_EQ(started.status, 1);
    EXPECT_THAT(started.said, HasSubstr("marovelle-server: cannot listen on 127.0.0.1 port " + port +
                                        ": the port is in use. Another program, perhaps a server that still "
                                        "runs, listens there: stop it, or give another port with --port."));
    EXPECT_FALSE(std::filesystem::exists(folder / "d"));
}

// A key kept under a passphrase cannot be read by a server that starts by itself. Asked for on the terminal,
// the passphrase held the start up; and the key, unread, was replaced.
TEST_F(Certificates, AKeyThatNeedsAPassphraseIsNotAskedForAndTheStartSaysHowToKeepItWithoutOne) {
    const Chain chain;
    const std::filesystem::path data = folder / "the owner's files";
    std::filesystem::create_directories(data);
    std::ofstream(data / "certificate.pem") << pemOf(chain.served.certificate.get());
    writePem(data / "key.pem", chain.served.key.get(), "secret");
    const auto whole = filesIn(data);

    const Started started = runServer({"--data", data.string(), "--port", "0", "--name", "game.example.org"});
    EXPECT_EQ(started.status, 1);
    EXPECT_THAT(started.said,
                AllOf(StartsWith("marovelle-server: " + (data / "key.pem").string() +
                                 " needs a passphrase, which the server does not ask for, as it "
                                 "starts by itself; nothing was changed. Keep the key without a "
                                 "passphrase."),
                      Not(HasSubstr("pass phrase"))));
    EXPECT_EQ(filesIn(data), whole) << "no authority either";

    // The command that it gives does it, once it has the passphrase.
    const std::string told = started.said.substr(0, started.said.find('\n'));
    const std::size_t command = told.find("openssl pkey ");
    ASSERT_NE(command, std::string::npos) << told;
    if (std::system("command -v openssl >/dev/null") != 0) {
        GTEST_SKIP() << "openssl is not installed, to try the command with";
    }
    const std::string line = "openssl pkey -passin pass:secret " + told.substr(command + 13);
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
    EXPECT_EQ(modeOf(data / "key.pem"), 0600);
    EXPECT_THAT(runServer({"--data", data.string(), "--port", "0", "--name", "game.example.org"}).said,
                HasSubstr("is served as it is"));
    EXPECT_EQ(contentOf(data / "certificate.pem"), whole.at(data / "certificate.pem"));
}

// A computer with one network, as the server sees it in a network namespace of its own.
const std::string homeNetwork = R"(ip link set lo up
ip link add home type veth peer name router
ip addr add 192.0.2.9/24 dev home
ip addr add 2001:db8::9/64 dev home nodad
ip link set home up
ip link set router up
)";

TEST_F(Certificates, OnAComputerInANetworkTheServerSaysWhoReachesItAndNamesWhatItListensOn) {
    if (geteuid() != 0 ||
        std::system(("unshare --net sh -ec '" + homeNetwork + "' 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "the computer is a network namespace, which only root can make, with ip and unshare";
    }
    const auto start = [&](const std::string& data, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--data", (folder / data).string()});
        return runServer(arguments, homeNetwork);
    };
    const std::string addresses = "This computer's addresses are 127.0.0.1, 192.0.2.9, ::1 and 2001:db8::9.";
    Started started = start("a", {});
    ASSERT_EQ(started.status, 0) << started.said;
    EXPECT_THAT(started.said,
                HasSubstr("Only this computer can reach this server. To let the other computers "
                          "in, start it on this computer's address in their network, with "
                          "--listen 192.0.2.9 (or 2001:db8::9), and let port 8443 through its "
                          "firewall if it has one.\n"));

    // An address that it lacks: it says so, and nothing changes.
    const std::string before = contentOf(folder / "a" / "certificate.pem");
    started = start("a", {"--listen", "192.0.2.1"});
    EXPECT_EQ(started.status, 1);
    EXPECT_THAT(started.said,
                HasSubstr("marovelle-server: cannot listen on 192.0.2.1 port 8443: 192.0.2.1 is "
                          "not an address of this computer. " +
                          addresses + "\n"));
    EXPECT_EQ(contentOf(folder / "a" / "certificate.pem"), before);
    started = start("a", {"--listen", "family-pc"});
    EXPECT_EQ(started.status, 2);
    EXPECT_THAT(started.said, HasSubstr("as in: --listen 192.0.2.9 --name family-pc\n" + addresses + "\n"));

    started = start("a", {"--listen", "::"});
    EXPECT_THAT(started.said, HasSubstr("marovelle-server: The other computers can reach this server with "
                                        "servername = 192.0.2.9:8443 or [2001:db8::9]:8443.\n"));

    // A name and an address, both named; every address, by the name alone.
    ASSERT_EQ(start("b", {"--listen", "2001:db8::9", "--name", "family-pc"}).status, 0);
    EXPECT_THAT(namesInCertificate(folder / "b" / "certificate.pem"),
                ElementsAre("localhost", "127.0.0.1", "::1", "family-pc", "2001:db8::9"));
    started = start("b", {"--listen", "0.0.0.0", "--name", "family-pc"});
    EXPECT_THAT(started.said, HasSubstr("reach this server with servername = family-pc:8443.\n"));

    // The owner's certificate, started without --name: no address is a way in, and the start says why.
    std::filesystem::create_directories(folder / "c");
    for (const char* file : {"certificate.pem", "key.pem"}) {
        std::filesystem::copy_file(std::filesystem::path(SERVER_FOLDERS) / "public_server" / file,
                                   folder / "c" / file);
    }
    started = start("c", {"--listen", "0.0.0.0"});
    ASSERT_EQ(started.status, 0) << started.said;
    EXPECT_THAT(started.said,
                AllOf(HasSubstr("though it does not name localhost, 127.0.0.1, 192.0.2.9: a game "
                                "that dials any of them refuses it."),
                      Not(HasSubstr("reach this server"))));
    EXPECT_THAT(start("c", {"--listen", "0.0.0.0", "--name", "game.example.org"}).said,
                HasSubstr("reach this server with servername = game.example.org:8443.\n"));
}

}  // namespace
}  // namespace marovelle
