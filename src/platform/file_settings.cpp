/*
 * Reads settings files line by line into one map from names to values. The constructor fills the
 * map from the example file without judging it, and `load` then changes only entries that exist.
 * Before a loaded value is taken, `resolved` makes a file path whole and `faultIn` looks for a
 * fault, which is both reported and kept for `rejected`. The helpers above `faultIn` work out what
 * a mistyped host was meant to be, so that the message can say how to write it.
 */
#include "platform/file_settings.h"

#include <QHostAddress>
#include <algorithm>
#include <fstream>

#include "platform/file_assets.h"
#include "platform/links.h"
#include "stage/text.h"

namespace marovelle {
namespace {

// `place` is the start of a message about the line, such as "settings.ini:12: ", and `section`
// keeps its brackets, as in "[hosts]".
struct Line {
    std::string place;
    std::string section;
    std::string name;
    std::string value;
};

std::vector<Line> readLines(const std::filesystem::path& file, Messages& messages) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    std::ifstream stream(file);
    std::vector<Line> lines;
    std::string section;
    std::string whole;
    for (int number = 1; std::getline(stream, whole); ++number) {
        // A byte order mark would otherwise become part of the first name or heading. `line` only
        // points into `whole`, which the next `getline` overwrites, so whatever is kept is copied.
        const std::string_view line = trimmed(
            std::string_view(whole).substr(whole.starts_with(byteOrderMark) ? byteOrderMark.size() : 0));
        const std::string place = file.string() + ":" + std::to_string(number) + ": ";
        if (line.empty() || line.starts_with('#') || line.starts_with(';')) {
            continue;
        }
        if (line.starts_with('[') && line.ends_with(']')) {
            section = line;
        } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
            // The first equals sign divides the line, so `a = b=c` gives the name `a` and the
            // value `b=c`.
            lines.push_back({place, section, std::string(trimmed(line.substr(0, equals))),
                             std::string(trimmed(line.substr(equals + 1)))});
        } else {
            messages.report(place + "this line is not of the form name = value, and is ignored.");
        }
    }
    // A file that could not be opened never reaches its end, so this catches it as well as a
    // failure while reading.
    if (!stream.eof()) {
        messages.report("The settings file " + file.string() + " cannot be read, so the defaults are used.");
    }
    return lines;
}

// A relative path starts from the folder of the file that gives it, and is kept whole, so that whatever
// names it later names the file that was meant.
std::string resolved(const std::string& section, const std::string& value,
                     const std::filesystem::path& file) {
    // Only values under [files] are paths. An empty one stays empty, because joined to the folder
    // it would name the folder itself.
    if (section != "[files]" || value.empty()) {
        return value;
    }
    std::error_code unknown;
    // Joining an absolute `value` gives that value alone. In /etc/game/settings.ini,
    // `../art/a.png` becomes /etc/art/a.png.
    const std::filesystem::path path = file.parent_path() / value;
    const std::filesystem::path whole = std::filesystem::absolute(path, unknown);
    return (unknown ? path : whole).lexically_normal().string();
}

// The port of a host, with or without brackets, or nothing.
std::string portOf(const std::string& host) {
    const std::size_t last = host.rfind(':');
    const std::size_t bracket = host.rfind(']');
    // Without brackets, a colon marks a port only if it is the only one, since an IPv6 address has
    // several. With them, it must follow the closing bracket directly. So `a:80` and `[::1]:80`
    // give 80, while `::1` and `[::1]` give nothing.
    const bool after =
        last != std::string::npos &&
        (bracket == std::string::npos ? std::ranges::count(host, ':') == 1 : last == bracket + 1);
    return after ? host.substr(last + 1) : "";
}

// How an IPv6 address without brackets, with or without a port after it, should be written. One without a
// port gets the port of `usual`, if it has one: a server's address is seldom meant without.
std::optional<std::string> bracketed(const std::string& value, const std::string& usual) {
    if (std::ranges::count(value, ':') < 2 || value.find('[') != std::string::npos) {
        return std::nullopt;
    }
    const std::size_t last = value.rfind(':');
    const std::string port = value.substr(last + 1);
    // Digits at the end are a port if what stands before them is an address by itself. `::1:8080`
    // could be read either way and becomes `[::1]:8080`. In `fe80::1` the rest would be `fe80:`,
    // which is no address, so the 1 is not a port.
    const bool portAfter = !port.empty() && port.find_first_not_of("0123456789") == std::string::npos &&
                           isIpv6Address(value.substr(0, last));
    if (portAfter) {
        return "[" + value.substr(0, last) + "]:" + port;
    }
    if (!isIpv6Address(value)) {
        return std::nullopt;
    }
    // With a `usual` of `host:7000`, `::5` becomes `[::5]:7000`.
    const std::string usualPort = portOf(usual);
    return usualPort.empty() ? "[" + value + "]"
                             : "[" + value + "]:" + usualPort + ", with the port that the server listens on";
}

// Whether a host, with or without brackets, a port or a zone, is an IPv6 address of the kind that means a
// place only together with a network interface.
bool isLinkLocal(const std::string& value) {
    // Collects each reading of the value that might be the bare address. `[fe80::1%eth0]:80` gives
    // itself, `fe80::1%eth0` and `[fe80::1%eth0]`, and the second matches once its zone is cut
    // off. The other readings do not parse as addresses.
    std::vector<std::string> hosts{value};
    if (value.starts_with('[')) {
        // If the closing bracket is missing, the count is huge and `substr` takes all the rest.
        hosts.push_back(value.substr(1, value.find(']') - 1));
    }
    if (!portOf(value).empty()) {
        hosts.push_back(value.substr(0, value.rfind(':')));
    }
    return std::ranges::any_of(hosts, [](const std::string& host) {
        const QHostAddress address(QString::fromStdString(host.substr(0, host.find('%'))));
        // Qt also calls 169.254.x.x link-local, so the protocol is tested to keep to IPv6.
        return address.protocol() == QAbstractSocket::IPv6Protocol && address.isLinkLocal();
    });
}

// An IPv4 address as it is written plainly, whatever its form, or nothing for any other host.
std::optional<std::string> ipv4In(const std::string& host) {
    if (const auto plain = plainIpv4(host)) {
        return plain;
    }
    // The character test lets through only digits and dots, so `host` can be given back as it
    // stands.
    const bool ipv4 = QHostAddress(QString::fromStdString(host)).protocol() == QAbstractSocket::IPv4Protocol;
    return ipv4 && host.find_first_not_of("0123456789.") == std::string::npos ? std::optional(host)
                                                                              : std::nullopt;
}

// What is wrong with the value of a setting, if anything, in a sentence or two. `usual` is the value in
// force.
std::optional<std::string> faultIn(const std::string& name, const std::string& section,
                                   const std::string& value, const std::string& usual) {
    const std::string fallBack = ", so its default is used.";
    // This comes before the general test for a host, whose advice to add brackets would not help
    // with such an address.
    if (section == "[hosts]" && isLinkLocal(value)) {
        return name + " cannot be " + value + fallBack +
               " It is a link-local address, which stands for a place only together with the network "
               "interface that has it, and the game dials an address alone. Give another address of the "
               "server's computer, which hostname -I tells there, or its name.";
    }
    if (section == "[hosts]" && !isHost(value)) {
        const auto brackets = bracketed(value, usual);
        return name + " must be a host, with or without a port, not " + value + fallBack +
               (brackets ? " An IPv6 address goes in brackets: write it as " + *brackets + "." : "");
    }
    if (section == "[hosts]" && value.find('[') == std::string::npos) {
        // The port is kept as it was written.
        const std::string port = portOf(value);
        const std::string host = port.empty() ? value : value.substr(0, value.rfind(':'));
        if (const auto plain = host.ends_with('.') ? ipv4In(host.substr(0, host.size() - 1)) : std::nullopt) {
            return name + " must give an address without a dot at its end, not " + value + fallBack +
                   " With the dot, it is looked up as a name. Write it as " + *plain +
                   value.substr(host.size()) + ".";
        }
        if (const auto plain = plainIpv4(host)) {
            return name +
                   " must give an IPv4 address as four numbers from 0 to 255 without leading zeros, not " +
                   value + fallBack + " Write it as " + *plain + value.substr(host.size()) + ".";
        }
    }
    // An empty link or file is accepted, so a settings file can clear a default.
    if (section == "[links]" && !value.empty() && !isWebAddress(value)) {
        return name + " must be an http or https address, not " + value + fallBack;
    }
    // Opening the file is the test, so missing permission is noticed as well as a missing file.
    if (section == "[files]" && !value.empty() && !std::ifstream(value)) {
        return name + " names " + value + ", which cannot be read" + fallBack;
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path exampleSettingsFile() {
    return sharedDataFolder() / "settings.example.ini";
}

FileSettings::FileSettings(Messages& messages, const std::filesystem::path& example) : messages_(messages) {
    for (const Line& line : readLines(example, messages_)) {
        // A name that the example gives twice keeps its last line.
        settings_[line.name] = {line.section, resolved(line.section, line.value, example)};
    }
}

void FileSettings::load(const std::filesystem::path& file) {
    for (const Line& line : readLines(file, messages_)) {
        const auto found = settings_.find(line.name);
        if (found == settings_.end()) {
            messages_.report(line.place + "there is no setting called " + line.name + ".");
            continue;
        }
        Setting& setting = found->second;
        // The section is the one from the example file. A setting placed under another heading in
        // `file` is still treated as its own kind.
        std::string value = resolved(setting.section, line.value, file);
        // Set before the value is judged, so `given` is true for a rejected value too.
        setting.given = true;
        // `setting.value` still holds the value in force, whose port the advice may borrow.
        if (const auto fault = faultIn(line.name, setting.section, value, setting.value)) {
            setting.rejected = Rejected{value, line.place + *fault};
            messages_.report(setting.rejected->told);
        } else {
            setting.value = std::move(value);
            // A good value clears the rejection left by an earlier line or file.
            setting.rejected.reset();
        }
    }
}

std::string FileSettings::text(std::string_view name) const {
    const auto found = settings_.find(name);
    // An unknown name gives the same empty text as a setting that is left empty.
    return found == settings_.end() ? std::string() : found->second.value;
}

bool FileSettings::given(std::string_view name) const {
    const auto found = settings_.find(name);
    return found != settings_.end() && found->second.given;
}

std::optional<Settings::Rejected> FileSettings::rejected(std::string_view name) const {
    const auto found = settings_.find(name);
    return found == settings_.end() ? std::nullopt : found->second.rejected;
}

}  // namespace marovelle
