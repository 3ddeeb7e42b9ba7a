/*
 * Records the problem in the run's state, then shows it as the first paragraph of a last message
 * box, with further paragraphs below it.
 */
#include "orlik/problem.h"

#include "console/ui/message_box.h"

namespace kestrum::orlik {

void GiveUp(Orlik& o, const std::string& title, const std::string& problem,
            const std::vector<std::string>& moreParagraphs) {
    o.problem = problem;
    std::vector<std::string> paragraphs{problem};
    paragraphs.insert(paragraphs.end(), moreParagraphs.begin(), moreParagraphs.end());
    console::ShowLastMessageBox(o.k, title, paragraphs);
}

}  // namespace kestrum::orlik
