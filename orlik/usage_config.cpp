/*
 * Turns USAGE.CFG into the list of node folders. ReadUsageConfig limits the size and loads the
 * bytes, and ParseUsageConfig splits them into lines; the first bad line refuses the whole file
 * with a message instead of being skipped, since a folder's position is its line number.
 */
#include "orlik/usage_config.h"

#include <vector>

#include "orlik/named_file.h"

namespace kestrum::orlik {

namespace {

// Far more than any BBS has lines; a file this large is no list of folders.
constexpr long kLargestConfig = 64 * 1024;

// True for an empty line as well, because nothing is found in it.
bool Blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

std::variant<NodeFolders, std::string> ParseUsageConfig(const std::string& bytes) {
    NodeFolders nodes;
    std::size_t start = 0;
    int number = 0;
    std::string text = bytes;
    // DOS editors may end a text file with Ctrl-Z.
    if (!text.empty() && text.back() == '\x1A') text.pop_back();
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // After a final line end, start equals the size and the loop stops, so no blank extra line
        // is seen. A last line without one is still taken.
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = std::string(kUsageConfig) + " line " + std::to_string(number);
        if (Blank(line)) return where + " is blank: each line names the folder of one node";
        // Measured before trailing blanks are cut: 79 characters and two blanks count as 81 and
        // are refused.
        if (line.size() > kLongestNodeFolder) {
            return where + " is " + std::to_string(line.size()) + " characters long; a node's folder takes at most " +
                   std::to_string(kLongestNodeFolder);
        }
        // The blank check above guarantees a character to keep, so the line cannot become empty
        // here.
        line.erase(line.find_last_not_of(" \t") + 1);
        nodes.folders.push_back(line);
    }
    if (nodes.folders.empty()) return std::string(kUsageConfig) + " names no node folder";
    return nodes;
}

std::variant<NodeFolders, std::string> ReadUsageConfig(Kestrum& k) {
    NamedFile file(k, kUsageConfig);
    if (!file.open(0)) return file.failure();
    if (file.size() > kLargestConfig) {
        return std::string(kUsageConfig) + " holds " + std::to_string(file.size()) +
               " bytes: too many for a list of node folders";
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size()));
    // An empty file skips the read and is refused by the parser as naming no folder.
    if (!bytes.empty() && !file.readAt(0, bytes.data(), file.size())) return file.failure();
    return ParseUsageConfig(std::string(bytes.begin(), bytes.end()));
}

}  // namespace kestrum::orlik
