#pragma once
// A player's name from the server as one line of plain text, the same
// wherever a name is shown (seats, chat, score sheets, results, the lobby's
// rows, the leaderboard): control characters (line breaks, tabs, escapes,
// the C1 controls) become blanks, so no name can break a label's line or
// carry a terminal sequence into it. Everything else is kept as sent.

#include <string>
#include <string_view>

namespace okey {

class PlayerName {
public:
    static std::string plain(std::string_view name);
};

}  // namespace okey
