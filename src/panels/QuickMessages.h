#pragma once
// The five quick messages of the table chat, in list order: the words they
// send and the picture that shows those words (one picture per language).

#include <string>
#include <vector>

namespace okey {

struct QuickMessage {
    std::string text;
    std::string picture;
};

// In the language current now: a panel builds them once, so the words it
// sends stay those the player saw.
std::vector<QuickMessage> makeQuickMessages();

}  // namespace okey
