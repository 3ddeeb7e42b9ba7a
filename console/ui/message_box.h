// A framed notice in the middle of the screen for what the sysop must not
// miss: a title in the frame, lines of text wrapped to fit, and a closing
// line; it stays until a key is pressed (no click).
#pragma once

#include <string>
#include <vector>

#include "lib/context.h"

namespace kestrum::console {

// Each paragraph is wrapped at spaces to the box's width; an empty one
// leaves a blank line.
void ShowMessageBox(Kestrum& k, const std::string& title, const std::vector<std::string>& paragraphs);

// The same box closed by a question in place of "Press A Key!": whether
// the answer was Y (in either case); any other key is no.
// The same for a notice the program ends after: the box stays as its last
// screen, with nothing under it to go back to.
void ShowLastMessageBox(Kestrum& k, const std::string& title, const std::vector<std::string>& paragraphs);

bool AskInMessageBox(Kestrum& k, const std::string& title, const std::vector<std::string>& paragraphs,
                     const std::string& question);

// Words of `text` in lines of at most `width` characters; a word longer
// than a line is cut.
std::vector<std::string> WrapWords(const std::string& text, std::size_t width);

}  // namespace kestrum::console
