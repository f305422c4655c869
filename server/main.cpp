// marovelle-server: the four endpoints of the online transfer, over HTTPS.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <iostream>
#include <optional>
#include <ranges>
#include <span>
#include <thread>

#include "archive.h"
#include "certificate.h"
#include "https_server.h"
#include "owner_log.h"
#include "stage/form.h"
#include "stage/text.h"
#include "tls_stream.h"

namespace marovelle {
namespace {

constexpr const char* usage =
    R"(usage: marovelle-server --data DIR [--port N] [--listen ADDRESS] [--name NAME]... [--proxy ADDRESS]...
       marovelle-server --help | --version
Keeps Marovelle's uploaded accounts and shared characters.

  --data DIR        holds archive.sqlite, the authority that the players copy (authority.pem, with its
                    key authority-key.pem), and the certificate that it signs (certificate.pem, with
                    key.pem), each made on first use
  --port N          8443 unless given; 0 takes any free port
  --listen ADDRESS  the address to serve on, 127.0.0.1 unless given, which only this machine reaches;
                    0.0.0.0 is every IPv4 address of this machine, :: every address. An address alone:
                    the port goes in --port. The server answers on this machine's loopback too
  --name NAME       a host name or address by which the other computers reach this server; repeat it,
                    or separate several with commas. The certificate names these, loopback and the
                    address given with --listen; without --name, this machine's host name and the
                    addresses it listens on. A certificate of the server's own that misses a name is
                    made anew, signed by the same authority, so nothing has to be copied again; one
                    that another authority signed is served as it is.
  --proxy ADDRESS   the address of a reverse proxy that passes the players' requests on, putting each
                    player's address last in X-Forwarded-For; repeat it for several. A request from
                    there is counted as that player's, and one without the header is refused
  --help            show this help
  --version         show the version
)";

struct Options {
    std::filesystem::path data;
    int port = 8443;
    std::string address = "127.0.0.1";
    std::vector<std::string> names;
    std::vector<std::string> proxies;
};

// Who reaches a server that listens on an address: every computer, when it listens on all of this one's
// addresses; only this one, on loopback; or whoever reaches the address chosen.
enum class Reach { all, loopback, chosen };

Reach reachOf(const std::string& address) {
    sockaddr_storage place{};
    if (!placeOf(address, 0, place)) {
        return Reach::chosen;
    }
    if (place.ss_family == AF_INET) {
        const auto bytes = ntohl(reinterpret_cast<const sockaddr_in&>(place).sin_addr.s_addr);
        return bytes == INADDR_ANY ? Reach::all : (bytes >> 24) == 127 ? Reach::loopback : Reach::chosen;
    }
    const auto& bytes = reinterpret_cast<const sockaddr_in6&>(place).sin6_addr;
    return IN6_IS_ADDR_UNSPECIFIED(&bytes) ? Reach::all
           : IN6_IS_ADDR_LOOPBACK(&bytes)  ? Reach::loopback
                                           : Reach::chosen;
}

// An address or name with the port, as a player types it in the game's setting.
std::string dialled(const std::string& where, int port) {
    return (where.find(':') != std::string::npos ? "[" + where + "]" : where) + ":" + std::to_string(port);
}

// This computer's addresses in its networks, of both kinds, loopback and link-local ones aside.
std::vector<std::string> networkAddresses() {
    std::vector<std::string> found = addressesToReach("::");
    std::erase_if(found, [](const std::string& address) { return reachOf(address) == Reach::loopback; });
    return found;
}

std::string thisComputersAddresses() {
    const std::vector<std::string> all = addressesToReach("::");
    return all.empty() ? "" : "This computer's addresses are " + listed(all, " and ") + ".";
}

std::string withoutBrackets(const std::string& address) {
    const bool bracketed = address.size() > 2 && address.front() == '[' && address.back() == ']';
    return bracketed ? address.substr(1, address.size() - 2) : address;
}

// An IPv4 address written as IPv6, as ::ffff:192.0.2.7, as the address to write: the games dial the plain
// one, which a certificate names otherwise.
std::optional<std::string> mappedIPv4(const std::string& address) {
    in6_addr bytes{};
    std::array<char, INET_ADDRSTRLEN> text{};
    if (inet_pton(AF_INET6, address.c_str(), &bytes) != 1 || !IN6_IS_ADDR_V4MAPPED(&bytes) ||
        inet_ntop(AF_INET, &bytes.s6_addr[12], text.data(), text.size()) == nullptr) {
        return std::nullopt;
    }
    return text.data();
}

// What is wrong with how `given` is written, for `option`, which takes `what`, with the way to write it, or
// nothing: an odd or mapped IPv4 address, or a dot at the end of what it takes otherwise. `rest` follows the
// way to write it, as a port does.
std::string writtenOddly(const std::string& option, const std::string& what, const std::string& given,
                         const std::string& rest) {
    if (const auto odd = oddAddress(given)) {
        return option + " takes " + what + " written plainly, and " + given + " " + odd->why +
               ". Write it as " + odd->plain + ": " + option + " " + odd->plain + rest;
    }
    if (const auto plain = mappedIPv4(given)) {
        return option + " takes an IPv4 address as it is, and " + given + " is " + *plain +
               " written as IPv6, which the games do not take for the address that they dial. Write it as " +
               *plain + ": " + option + " " + *plain + rest;
    }
    const std::string bare = given.size() > 1 && given.back() == '.' ? given.substr(0, given.size() - 1) : "";
    const bool taken = option == "--listen" ? isAddress(bare) : isCertifiableName(bare);
    if (taken) {
        return option + " takes " + (option == "--listen" ? what : "names and addresses") +
               " without a dot at the end, and " + given + " has one: " + option + " " + bare + rest;
    }
    return "";
}

// What is wrong with the names given with --name, or nothing. An address may be in brackets, as --listen
// takes it.
std::string addNames(std::vector<std::string>& names, std::string_view given) {
    if (given.empty()) {
        return "--name takes a host name or an address, and was given none";
    }
    for (const auto part : std::views::split(given, ',')) {
        const std::string name = withoutBrackets(std::string(part.begin(), part.end()));
        if (const std::string odd = writtenOddly("--name", "addresses", name, ""); !odd.empty()) {
            return odd;
        }
        if (!isCertifiableName(name)) {
            return "--name takes host names and addresses, separated by commas, and \"" + name +
                   "\" is neither";
        }
        names.push_back(name);
    }
    return "";
}

bool isLinkLocal(const std::string& address) {
    sockaddr_storage place{};
    return placeOf(address, 0, place) && place.ss_family == AF_INET6 &&
           IN6_IS_ADDR_LINKLOCAL(&reinterpret_cast<const sockaddr_in6&>(place).sin6_addr);
}

// What is wrong with the address given with --listen, or nothing. A family may well give it a name, or the
// address and port as the game's setting has them.
std::string listenFault(const std::string& given) {
    std::string host = withoutBrackets(given);
    std::string port;
    std::string noPort;  // why the port given is none
    const std::size_t colon = given.rfind(':');
    const bool portLike = colon != std::string::npos && colon + 1 < given.size() &&
                          given.find_first_not_of("0123456789", colon + 1) == std::string::npos;
    if (!isAddress(host) && portLike && (given.front() == '[' || given.find(':') == colon)) {
        host = withoutBrackets(given.substr(0, colon));
        const std::string number = given.substr(colon + 1);
        if (parseInt(number).value_or(-1) <= 0xFFFF) {
            port = " --port " + number;
        } else {
            noPort = " (" + number + " is no port: a port is a number from 0 to 65535)";
        }
    }
    if (const std::string odd = writtenOddly("--listen", "an address", host, port + noPort); !odd.empty()) {
        return odd;
    }
    if (isLinkLocal(host)) {
        return "--listen cannot take " + host +
               ": it is a link-local address, which stands for a place only together with the network "
               "interface that has it, and the server listens on an address alone. Give another address of "
               "this computer, or :: for all of them.\n" +
               thisComputersAddresses();
    }
    if (isAddress(host)) {
        const bool alone = port.empty() && noPort.empty();
        return alone ? ""
                     : "--listen takes an address alone; the port goes in --port: --listen " + host + port +
                           noPort;
    }
    if (host.size() > 1 && host.back() == '.' && isCertifiableName(host.substr(0, host.size() - 1))) {
        host.pop_back();
    }
    if (isCertifiableName(host)) {
        const std::vector<std::string> network = networkAddresses();
        return "--listen takes an address of this computer, not a name. Give the address with --listen and "
               "the name with --name, as in: --listen " +
               (network.empty() ? "ADDRESS" : network.front()) + port + " --name " + host + noPort + "\n" +
               thisComputersAddresses();
    }
    return "--listen takes an address of this computer, such as 192.168.1.20 or fd12::20, and \"" + given +
           "\" is none";
}

// The options, or nothing and what was wrong with them, empty when the usage says it all.
std::optional<Options> optionsFrom(std::span<char*> arguments, std::string& wrong) {
    Options options;
    if (arguments.empty()) {
        return std::nullopt;
    }
    for (; !arguments.empty() && wrong.empty();
         arguments = arguments.subspan(std::min<std::size_t>(2, arguments.size()))) {
        const std::string_view name = arguments[0];
        const bool known = name == "--data" || name == "--port" || name == "--listen" || name == "--name" ||
                           name == "--proxy";
        if (!known || arguments.size() < 2) {
            wrong = known ? std::string(name) + " needs a value" : "there is no option " + std::string(name);
        } else if (name == "--data") {
            options.data = arguments[1];
        } else if (name == "--port") {
            options.port = parseInt(arguments[1]).value_or(-1);
            if (options.port < 0 || options.port > 0xFFFF) {
                wrong = "--port takes a number from 0 to 65535, and \"" + std::string(arguments[1]) +
                        "\" is none";
            }
        } else if (name == "--listen") {
            wrong = listenFault(arguments[1]);
            options.address = withoutBrackets(arguments[1]);
        } else if (name == "--proxy") {
            const std::string proxy = withoutBrackets(arguments[1]);
            if (!isAddress(proxy)) {
                wrong = "--proxy takes the address that the proxy connects from, such as 127.0.0.1, and \"" +
                        std::string(arguments[1]) + "\" is none";
            }
            options.proxies.push_back(proxy);
        } else {
            wrong = addNames(options.names, arguments[1]);
        }
    }
    if (wrong.empty() && options.data.empty()) {
        wrong = "--data is needed: the folder that keeps the server's files";
    }
    return wrong.empty() ? std::optional(options) : std::nullopt;
}

// The usage or the version, when either is asked for where an option may stand, the usage first: then the
// server shows it and does nothing else, as the game does.
const char* askedToShow(std::span<char*> arguments) {
    const char* shown = nullptr;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view name = arguments[at];
        if (name == "--help") {
            return usage;
        }
        if (name == "--version") {
            shown = "marovelle-server " MAROVELLE_VERSION "\n";
        } else {
            ++at;  // past the option's value
        }
    }
    return shown;
}

using Endpoint = Answer (Archive::*)(const Form&, const std::string&);

Reply answerTo(const Request& request, Archive& archive, Endpoint endpoint) {
    Answer answer{415};
    if (!request.contentType.starts_with("multipart/form-data")) {
        try {
            const auto form = decodeForm(request.body);
            answer = form ? (archive.*endpoint)(*form, request.client) : Answer{400};
        } catch (const std::exception& failure) {
            tellOwner(failure.what());
            answer = {500};
        }
    }
    standardOutput().write(request.path + " " + std::to_string(answer.status));
    return {answer.status, encodeForm(answer.variables)};
}

constexpr const char* registerPath = "/tolvenrik/dravelregister.php";
constexpr const char* loginPath = "/tolvenrik/dravellogin.php";
constexpr const char* exportPath = "/tolvenrik/exportdravel.php";

std::map<std::string, Handler> routes(Archive& archive) {
    std::map<std::string, Handler> routes;
    for (const auto& [path, endpoint] : std::initializer_list<std::pair<std::string, Endpoint>>{
             {registerPath, &Archive::dravelregister},
             {loginPath, &Archive::dravellogin},
             {exportPath, &Archive::exportdravel},
             {"/tolvenrik/importdravel.php", &Archive::importdravel},
         }) {
        routes[path] = [&archive, endpoint](const Request& request) {
            return answerTo(request, archive, endpoint);
        };
    }
    return routes;
}

struct Listening {
    std::vector<Listener> listeners;
    int port = 0;
    std::string shown;                 // every address listened on, with the port, as a player would type it
    std::vector<std::string> reached;  // every name and address by which a game may reach it
};

// Listens on `address`, saying why it cannot and what to do about it.
Listener listenerOn(const std::string& address, int port) {
    try {
        return {address, port};
    } catch (const ListenFailure& failure) {
        const std::string inUse =
            " Another program, perhaps a server that still runs, listens there: stop it, or give "
            "another port with --port.";
        const std::string remedy = failure.error == EADDRINUSE      ? inUse
                                   : failure.error == EADDRNOTAVAIL ? " " + thisComputersAddresses()
                                                                    : "";
        throw std::runtime_error(std::string(failure.what()) + "." + remedy);
    }
}

// Listens on `address`, and on loopback too, so that the game beside the server needs no setting.
Listening listenOn(const std::string& address, int port) {
    Listening listening;
    listening.listeners.push_back(listenerOn(address, port));
    listening.port = listening.listeners.front().port();
    listening.shown = dialled(address, listening.port);
    listening.reached = {"localhost"};
    const auto reachedAt = [&](const std::string& place) {
        for (const std::string& way : addressesToReach(place)) {
            if (std::ranges::find(listening.reached, way) == listening.reached.end()) {
                listening.reached.push_back(way);
            }
        }
    };
    reachedAt(address);
    if (reachOf(address) == Reach::chosen) {
        listening.listeners.push_back(listenerOn("127.0.0.1", listening.port));
        listening.shown += ", " + dialled("127.0.0.1", listening.port);
        reachedAt("127.0.0.1");
        try {
            listening.listeners.emplace_back("::1", listening.port);
            listening.shown += ", " + dialled("::1", listening.port);
            reachedAt("::1");
        } catch (const ListenFailure&) {
            // This computer has no IPv6 loopback; IPv4's is enough.
        }
    }
    return listening;
}

// What the owner of a server behind a reverse proxy is to do: the players dial the proxy, which holds the
// certificate that they trust, and the proxy has to trust this server's.
std::string behindAProxy(const Options& options, int port, const ServedCertificate& certificate) {
    std::vector<std::string> names = namesInCertificate(certificate);
    names.insert(names.begin(), "localhost");
    const auto name = std::ranges::find_if(names, [&](const std::string& candidate) {
        return !isAddress(candidate) && certificateNames(certificate, candidate);
    });
    std::string told =
        "The players reach this server through the proxy: each sets servername to the proxy's name and port, "
        "and needs no copy of this server's authority, as the proxy shows its own certificate. The proxy "
        "passes their requests on to " +
        dialled(options.address, port) + ", trusting this server's authority, " +
        authorityFileBeside(certificate).string() +
        (name != names.end() ? ", under the name " + *name : std::string()) +
        ", and puts each player's address last in X-Forwarded-For; a request from it without that is "
        "refused";
    // The game on this computer comes from loopback, which is taken for the proxy only if one is there.
    const auto onLoopback = [](const std::string& proxy) { return reachOf(proxy) == Reach::loopback; };
    told += std::ranges::any_of(options.proxies, onLoopback)
                ? ", so the game on this computer goes through the proxy too."
                : ". The game on this computer is no proxy, so it may also reach this server directly, at " +
                      dialled("127.0.0.1", port) + " with this server's authority.";
    const bool nearby = std::ranges::all_of(options.proxies, onLoopback);
    if (!nearby && reachOf(options.address) == Reach::loopback) {
        told +=
            " A proxy on another computer cannot reach a server that listens on loopback alone: start "
            "this one with --listen and its address that the proxy reaches.";
    }
    return told;
}

// Who besides this computer can reach the server, for its owner to read; nothing when it listens on an
// address that the owner chose. A name or address that the certificate lacks is no way in.
std::string whoReaches(const Options& options, int port, const ServedCertificate& certificate) {
    const Reach reach = reachOf(options.address);
    const std::vector<std::string> network = networkAddresses();
    if (!options.proxies.empty()) {
        return behindAProxy(options, port, certificate);
    }
    if (reach == Reach::loopback) {
        std::vector<std::string> others(network.begin() + std::min<std::size_t>(1, network.size()),
                                        network.end());
        if (network.empty()) {
            return "Only this computer can reach this server, as it has no address in a network yet. Once it "
                   "has, start the server with --listen and that address to let the other computers in.";
        }
        return "Only this computer can reach this server. To let the other computers in, start it on this "
               "computer's address in their network, with --listen " +
               network.front() + (others.empty() ? "" : " (or " + listed(others, " or ") + ")") +
               ", and let port " + std::to_string(port) + " through its firewall if it has one.";
    }
    if (reach == Reach::chosen) {
        return "";
    }
    // A link-local address means a place only together with a network interface, and the game dials an
    // address alone: it is no way in.
    std::vector<std::string> ways;
    std::vector<std::string> linkLocal;
    for (const std::string& name : options.names) {
        if (isLinkLocal(name)) {
            linkLocal.push_back(name);
        } else if (name != "localhost" && reachOf(name) != Reach::loopback &&
                   certificateNames(certificate, name)) {
            ways.push_back(dialled(name, port));
        }
    }
    for (const std::string& address : addressesToReach(options.address)) {
        if (reachOf(address) != Reach::loopback && certificateNames(certificate, address) &&
            std::ranges::find(ways, dialled(address, port)) == ways.end()) {
            ways.push_back(dialled(address, port));
        }
    }
    if (ways.empty() && !linkLocal.empty() && !network.empty()) {
        return "No other computer can reach this server as " + listed(linkLocal, " or ") +
               ": a link-local address stands for a place only together with its network interface, and the "
               "game dials an address alone. Start the server with --name and this computer's address in "
               "their network, " +
               listed(network, " or ") + ", or its name.";
    }
    if (ways.empty()) {
        // With addresses, it is the owner's certificate that names none of them, as the start has told.
        return network.empty() ? "No other computer can reach this server yet, as this computer has no "
                                 "address in a network."
                               : "";
    }
    return "The other computers can reach this server with servername = " + listed(ways, " or ") + ".";
}

void serve(const Options& options) {
    umask(S_IRWXG | S_IRWXO);
    signal(SIGPIPE, SIG_IGN);
    // A write past the largest file that this process may write fails as a full disk's does, so that a log
    // that reaches that size counts what it could not write, where the system's signal would end the server.
    signal(SIGXFSZ, SIG_IGN);
    // Asked to stop, by a terminal's Ctrl-C or by the system, the server ends its serving, and tells what it
    // has yet to tell. No thread but the one that waits for them takes these signals.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    // Every connection held is an open file, so take as many as the system lets this process have.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    // First make sure of the addresses, so that a start that cannot listen changes nothing in the folder.
    Listening listening = listenOn(options.address, options.port);
    std::filesystem::create_directories(options.data);
    const auto certificate = options.data / "certificate.pem";
    const auto key = options.data / "key.pem";
    // The archive is made beside its place too, and moved in with the certificate's files or not at all; one
    // that is there is opened first, so that a start that cannot open it makes nothing.
    const auto archiveFile = options.data / "archive.sqlite";
    const ArchiveLimits limits;
    std::optional<Archive> archive;
    if (struct stat there{}; lstat(archiveFile.c_str(), &there) == 0) {
        archive.emplace(archiveFile, std::chrono::steady_clock::now, limits);
    }
    // Unless told otherwise, the game on this computer calls the server localhost, which is always answered.
    // Even under names of the owner's choosing, a new certificate names loopback too, for the game beside
    // the server, and the address that it was told to listen on; one that already names the chosen names,
    // such as a public authority's, is kept as it is.
    std::vector<std::string> needed = options.names;
    std::vector<std::string> courtesy = {"localhost", "127.0.0.1", "::1"};
    const std::vector<std::string> listened = reachOf(options.address) == Reach::chosen
                                                  ? addressesToReach(options.address)
                                                  : std::vector<std::string>();
    if (needed.empty()) {
        needed = listening.reached;
        courtesy = hostNames();
        courtesy.insert(courtesy.end(), {"127.0.0.1", "::1"});
    }
    const ServedCertificate served = ensureCertificate({.certificateFile = certificate,
                                                        .keyFile = key,
                                                        .names = needed,
                                                        .courtesy = courtesy,
                                                        .ours = listened,
                                                        .reached = listening.reached,
                                                        .proxied = !options.proxies.empty(),
                                                        .alsoMade = {{.file = archiveFile,
                                                                      .content = "",
                                                                      .mode = S_IRUSR | S_IWUSR,
                                                                      .was = std::nullopt,
                                                                      .make = Archive::make}}});
    for (const auto line : std::views::split(served.told, '\n')) {
        std::cerr << "marovelle-server: " + std::string(line.begin(), line.end()) + "\n";
    }
    if (!archive) {
        archive.emplace(archiveFile, std::chrono::steady_clock::now, limits);
    }
    // Served from what was read and checked, never from the files again.
    // Each of these hashes, so it waits for one of the archive's few hashing places holding no worker.
    HttpsServer server(Identity{served.chain, served.key}, routes(*archive), {},
                       {.paths = {registerPath, loginPath, exportPath},
                        .atOnce = static_cast<std::size_t>(limits.hashesAtOnce)});
    for (const std::string& proxy : options.proxies) {
        server.trustProxy(proxy);
    }
    for (Listener& listener : listening.listeners) {
        server.listen(std::move(listener));
    }
    if (const std::string told = whoReaches(options, listening.port, served); !told.empty()) {
        std::cerr << "marovelle-server: " + told + "\n";
    }
    // From here on the server's lines go through the queues of owner_log, which its workers and its watch
    // never wait for.
    standardOutput().write("Listening on " + listening.shown);
    std::jthread stopper([&server, stopping] {
        int signal = 0;
        sigwait(&stopping, &signal);
        server.stop();
    });
    // Once serving has ended for any cause, the waiting thread is let go as a signal would.
    const auto letGo = [&] { pthread_kill(stopper.native_handle(), SIGTERM); };
    try {
        server.serve();
    } catch (...) {
        letGo();
        throw;
    }
    letGo();
}

}  // namespace
}  // namespace marovelle

int main(int count, char** arguments) {
    if (const char* shown = marovelle::askedToShow({arguments + 1, arguments + count})) {
        std::cout << shown;
        return 0;
    }
    std::string wrong;
    const auto options = marovelle::optionsFrom({arguments + 1, arguments + count}, wrong);
    if (!options) {
        if (!wrong.empty()) {
            std::cerr << "marovelle-server: " << wrong << "\n\n";
        }
        std::cerr << marovelle::usage;
        return 2;
    }
    try {
        marovelle::serve(*options);
    } catch (const std::exception& failure) {
        // It may fail once it serves, when its errors may go where nobody reads them: through the queue,
        // which the end waits for only so long.
        for (const auto line : std::views::split(std::string_view(failure.what()), '\n')) {
            marovelle::tellOwner(std::string_view(line.begin(), line.end()));
        }
        return 1;
    }
}
