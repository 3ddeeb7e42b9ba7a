/*
 * Builds the text of the user exports in a string the caller owns; no file is opened here. A
 * caller takes ExportHeader's text first and then has AppendUserLines add to it for one user after
 * another. The kind picks the layout in both, and the finished lines go through AppendLine, which
 * trims them and ends them.
 */
#include "orlik/export_lines.h"

namespace kestrum::orlik {

namespace {

// In the order of ExportKind, because InfoOf uses the kind as the index.
constexpr ExportInfo kExports[] = {
    {ExportKind::TypeA, "TYPE A", "TYPEA.TXT", "name, data phone, voice phone"},
    {ExportKind::TypeB, "TYPE B", "TYPEB.TXT", "location, name, voice phone"},
    {ExportKind::TypeC, "TYPE C", "TYPEC.TXT", "name, address, phones, subscription, first call"},
    {ExportKind::TypeD, "TYPE D", "TYPED.TXT", "name and address as on an envelope, no header"},
};

// Longer text is not cut, so it pushes the columns after it to the right.
std::string Padded(const std::string& text, std::size_t width) {
    std::string out = text;
    if (out.size() < width) out.resize(width, ' ');
    return out;
}

void AppendLine(std::string& out, std::string line) {
    // For a blank line find_last_not_of gives npos, and npos + 1 wraps to 0: the whole line goes
    // and a bare CR LF is left.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += "\r\n";
}

bool Empty(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

void AppendAddress(const UserEntry& user, std::string& out) {
    AppendLine(out, user.name);
    for (const std::string& line : user.address) {
        // Blank address lines close up, but a blank name or location still takes its line.
        if (!Empty(line)) AppendLine(out, line);
    }
    AppendLine(out, user.location);
}

}  // namespace

const ExportInfo& InfoOf(ExportKind kind) { return kExports[static_cast<std::size_t>(kind)]; }

std::string ExportHeader(ExportKind kind, const std::string& source, const std::string& today) {
    std::string what;
    switch (kind) {
        case ExportKind::TypeA: what = "Names and telephone numbers"; break;
        case ExportKind::TypeB: what = "Locations, names and voice telephone numbers"; break;
        case ExportKind::TypeC: what = "Addresses"; break;
        case ExportKind::TypeD: return "";
    }
    std::string out;
    AppendLine(out, what + " of the users in " + source + ", " + today);
    AppendLine(out, "");
    return out;
}

void AppendUserLines(ExportKind kind, const UserEntry& user, std::string& out) {
    switch (kind) {
        case ExportKind::TypeA:
            // The data phone starts at column 36 and the voice phone at 52; in Type B the name
            // starts at 26 and the phone at 62.
            AppendLine(out, Padded(user.name, 36) + Padded(user.dataPhone, 16) + user.voicePhone);
            return;
        case ExportKind::TypeB:
            AppendLine(out, Padded(user.location, 26) + Padded(user.name, 36) + user.voicePhone);
            return;
        case ExportKind::TypeC:
            AppendAddress(user, out);
            AppendLine(out, "Data: " + user.dataPhone + "  Voice: " + user.voicePhone);
            AppendLine(out, "Subscribed: " + user.subscribed + "  First call: " + user.firstCall);
            AppendLine(out, "");
            return;
        case ExportKind::TypeD:
            AppendAddress(user, out);
            AppendLine(out, "");
            return;
    }
}

}  // namespace kestrum::orlik
