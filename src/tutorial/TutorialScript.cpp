/*
 * Holds the tutorial's fixed hand as data and hands it out through static functions, with no state
 * that changes after first use. The room, seats, rack and texts are returned as written. The tiles
 * the script brings in pass through mended() first, which compares them once with the ids of the
 * deal and keeps the result for the tile getters. Steps are counted from 0, and the same number
 * picks the text, the hint and the face of a drawn tile, so these must stay in line when a step is
 * added or moved.
 */
#include "tutorial/TutorialScript.h"

#include "platform/core/Logger.h"
#include "shell/StaticPool.h"

namespace okey {

namespace {

// The script's tiles as written; their ids are checked against the deal
// before use (mended()).
constexpr ScriptTile LEFT_PILE{60, 9, RED_INDEX};
// A red 12 fills the gap at cell 6 of the dealt rack, between the red 10 and 11 (ids 61, 62) and
// the red 13 (id 64). The first opening is then worth 27 + 46 + 34 = 107, over the threshold of
// 101.
constexpr ScriptTile FIRST_DRAW{63, 12, RED_INDEX};
// Joins the two other 13s of the rack (ids 12 and 38) once they have moved to cells 4 and 5, which
// makes the second opening.
constexpr ScriptTile SECOND_DRAW{90, 13, YELLOW_INDEX};
// Ordered by seat, starting with seat 1.
constexpr std::array<ScriptTile, 3> DISCARDS{{{88, 11, YELLOW_INDEX}, {33, 8, BLUE_INDEX}, {30, 5, BLUE_INDEX}}};

// The index is the step. A missing entry would still compile and leave the last text empty, so
// count them when editing.
const std::array<std::string, TutorialScript::STEP_COUNT> STEP_TEXTS{
    "Okey 101'e hoş geldiniz! Her oyuncuya 21 taş dağıtılır. Amacınız taşlarınızı en az 101 puan eden perler "
    "hâlinde ortaya açıp elinizi bitirmektir.",
    "Oyun, 22 taşı olan oyuncunun bir taş atmasıyla başlar. Soldaki oyuncunun attığı bu taşı ıstakanızda "
    "gösterilen yere sürükleyin.",
    "Soldan aldığınız taşı açamayacaksanız geri vermeniz gerekir. Taşı geri vermek için bu düğmeye dokunun.",
    "Şimdi ortadaki desteden bir taş çekip ıstakanıza sürükleyin.",
    "Istakanızdaki perlerin değeri 101'i geçti. Elinizi açmak için seri aç düğmesine dokunun.",
    "Şimdi bu taşı sağınızdaki oyuncuya atın: taşı yanınızdaki atılan taşlar yerine sürükleyin.",
    "Attığınız taş ortadaki bir pere işlenebilirdi. İşlenebilecek bir taşı attığınız için 101 ceza puanı aldınız.",
    "Sıra yeniden sizde. Ortadaki desteden bir taş çekin.",
    "Istakanızda yeni bir per oluştu. Seri aç düğmesiyle bu peri de ortaya açın.",
    "Tebrikler! Yardım bölümünü tamamladınız. Kuralları dilediğiniz zaman yardım bölümünden okuyabilirsiniz.",
};

// Same order and indexes as STEP_TEXTS.
const std::array<std::string, TutorialScript::STEP_COUNT> STEP_HINTS{
    "Devam düğmesine dokunun.",
    "Soldaki oyuncunun attığı taşı ıstakanızdaki işaretli yere sürükleyin.",
    "Aldığınız taşı geri vermek için geri al düğmesine dokunun.",
    "Ortadaki desteden bir taş çekin.",
    "Elinizi açmak için seri aç düğmesine dokunun.",
    "İşaretli taşı yanınızdaki atılan taşlar yerine sürükleyin.",
    "Devam düğmesine dokunun.",
    "Ortadaki desteden bir taş çekin.",
    "Yeni peri açmak için seri aç düğmesine dokunun.",
    "Turu bitirmek için Bitir düğmesine dokunun.",
};

}  // namespace

RoomRecord TutorialScript::room() {
    RoomRecord r;
    r.id = ROOM_ID;
    r.capacity = CAPACITY;
    r.users = players();
    RoomSettings s;
    s.is_assist = true;
    s.turns = 1;
    s.is_folding = false;
    s.is_team = false;
    // Read at each call, so the room follows the current game statics.
    s.min_coin = static_cast<std::int64_t>(StaticPool::GAME_STATICS.MIN_COIN);
    r.roomSettings = s;
    return r;
}

const std::vector<PlayerRecord>& TutorialScript::players() {
    static const std::vector<PlayerRecord> seats{
        {"tutorialPlayerId", "01Anon", PHOTO, 0},
        {"bot1", "Ayşe", PHOTO, 1},
        {"bot2", "Metin", PHOTO, 2},
        {"bot3", "Feyza", PHOTO, 3},
    };
    return seats;
}

// Relies on the local player being the first entry, in agreement with LOCAL_SEAT.
const PlayerRecord& TutorialScript::localPlayer() { return players().front(); }

const std::vector<TileId>& TutorialScript::handList() {
    static const std::vector<TileId> ids{8, 60, 34, 84, 85, 87, 86, 12, 38, 64, 62,
                                         61, 45, 43, 46, 7, 1, 55, 90, 95, 100};
    return ids;
}

OkeySelection TutorialScript::selection() {
    OkeySelection s;
    s.indicator = {3, RED_INDEX};
    s.okey = {9, BLACK_INDEX};
    return s;
}

// Cell 6 must stay empty in this list, because the taken tile and both draws land there.
const std::vector<RackTile>& TutorialScript::rack() {
    static const std::vector<RackTile> cells{
        {0, 8},   {1, 60},  {2, 34},  {4, 61},  {5, 62},  {7, 64},  {9, 84},  {10, 85}, {11, 86}, {12, 87}, {15, 43},
        {16, 46}, {17, 45}, {20, 12}, {21, 38}, {22, 7},  {23, 1},  {24, 55}, {25, 92}, {26, 95}, {27, 101},
    };
    return cells;
}

// The hand and the rack are not the same list: 90 and 100 are only in the hand, 92 and 101 only in
// the rack. The union keeps script tiles clear of both.
std::set<TileId> TutorialScript::dealIds() {
    std::set<TileId> ids(handList().begin(), handList().end());
    for (const RackTile& t : rack()) ids.insert(t.id);
    return ids;
}

TileId TutorialScript::otherCopy(TileId id) {
    if (!isNumberedId(id)) return id;
    const TileId inColor = id % TILES_PER_COLOR;
    // Steps half a colour on and wraps within it, so applying it twice gives the first id back.
    // For 60: inColor is 8, the colour starts at 52, and 52 + 21 = 73; for 73 it is 52 + 34 % 26 =
    // 60.
    return id - inColor + (inColor + MAX_VALUE) % TILES_PER_COLOR;
}

TileId TutorialScript::freeId(TileId id, const std::set<TileId>& used) {
    if (!used.count(id)) return id;
    const TileId other = otherCopy(id);
    // A wild tile comes back from otherCopy() unchanged and so falls through to the warning.
    if (other != id && !used.count(other)) return other;
    plat::Logger::warning("tutorial: no free copy of tile " + std::to_string(id));
    return id;
}

const TutorialScript::Mended& TutorialScript::mended() {
    // Built on the first call and then shared, so a warning from freeId() is logged once per run
    // of the program. With the present deal 60 becomes 73 and 90 becomes 103; the other tiles keep
    // their ids.
    static const Mended tiles = [] {
        std::set<TileId> used = dealIds();
        // Each tile takes its id before the next is checked, so the script's
        // tiles do not clash among themselves either.
        auto take = [&used](ScriptTile t) {
            t.id = freeId(t.id, used);
            used.insert(t.id);
            return t;
        };
        Mended m;
        m.leftPile = take(LEFT_PILE);
        m.firstDraw = take(FIRST_DRAW);
        for (std::size_t i = 0; i < DISCARDS.size(); ++i) m.discards[i] = take(DISCARDS[i]);
        m.secondDraw = take(SECOND_DRAW);
        return m;
    }();
    return tiles;
}

ScriptTile TutorialScript::leftPileTile() { return mended().leftPile; }
ScriptTile TutorialScript::firstDraw() { return mended().firstDraw; }
ScriptTile TutorialScript::secondDraw() { return mended().secondDraw; }

ScriptTile TutorialScript::opponentDiscard(unsigned seat) {
    // Seat 0 is the local player, who has no scripted discard; it gets the zeroed tile like a seat
    // above 3.
    if (seat < 1 || seat > mended().discards.size()) {
        plat::Logger::warning("tutorial: no scripted discard for seat " + std::to_string(seat));
        return {};
    }
    return mended().discards[seat - 1];
}

std::optional<ScriptTile> TutorialScript::drawnFace(unsigned step) {
    // The two steps whose text asks for a draw from the middle pile.
    if (step == 3) return firstDraw();
    if (step == 7) return secondDraw();
    return std::nullopt;
}

const std::string& TutorialScript::stepText(std::size_t step) {
    // Static because a reference is returned; a step past the end gives this empty string.
    static const std::string none;
    return step < STEP_TEXTS.size() ? STEP_TEXTS[step] : none;
}

const std::string& TutorialScript::stepHint(std::size_t step) {
    static const std::string none;
    return step < STEP_HINTS.size() ? STEP_HINTS[step] : none;
}

}  // namespace okey
