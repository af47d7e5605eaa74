/*
 * Keeps two whole-number counters for each tour id as JSON in one section of a local store. An
 * increment copies the section, repairs the entry, adds one, writes the section back and flushes
 * at once. The count readers never write and give 0 for whatever they can't use.
 */
#include "shell/tour/TutorialManager.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Logger.h"
#include "platform/store/LocalStore.h"

namespace okey {

namespace {
bool constructed = false;

plat::LocalStore& store() { return plat::LocalStore::named(TutorialManager::STORE_NAME); }

void flush() {
    // A failed save is only logged, so it does not stop the tour that was being counted.
    if (auto r = store().flush(); !r) plat::Logger::warning("tutorial counters not saved: " + r.error);
}
}  // namespace

TutorialManager::TutorialManager() {
    if (constructed) throw std::logic_error("call getInstance method");
    constructed = true;
}

TutorialManager& TutorialManager::getInstance() {
    static TutorialManager instance;
    // The store is looked up on every use: the data folder may change (and
    // the store with it) while the manager lives.
    instance.ensureSection();
    return instance;
}

void TutorialManager::ensureSection() {
    // A section holding something other than an object is replaced by an empty one, which drops
    // what was there.
    if (store().get(SECTION).is_object()) return;
    store().set(SECTION, nlohmann::json::object());
    flush();
}

void TutorialManager::askIncrement(const std::string& id) { increment(id, "askCount"); }
void TutorialManager::doneIncrement(const std::string& id) { increment(id, "doneCount"); }
int TutorialManager::askCount(const std::string& id) const { return count(id, "askCount"); }
int TutorialManager::doneCount(const std::string& id) const { return count(id, "doneCount"); }

void TutorialManager::increment(const std::string& id, const char* counter) {
    ensureSection();
    nlohmann::json all = store().get(SECTION);
    // Indexing adds a null entry for an unknown id, which the next check turns into a pair of
    // zeros.
    nlohmann::json& entry = all[id];
    // A hand-edited or damaged entry starts again from zero rather than throwing.
    if (!entry.is_object()) entry = {{"askCount", 0}, {"doneCount", 0}};
    // Each counter is repaired on its own: with askCount 5 and a text as doneCount, a done
    // increment stores 5 and 1.
    for (const char* key : {"askCount", "doneCount"})
        if (!entry[key].is_number_integer()) entry[key] = 0;
    entry[counter] = entry[counter].get<int64_t>() + 1;
    store().set(SECTION, std::move(all));
    flush();
}

int TutorialManager::count(const std::string& id, const char* counter) const {
    // Lookups go through find(), so asking about an unknown id adds nothing to the store.
    const nlohmann::json* all = store().find(SECTION);
    if (!all || !all->is_object()) return 0;
    auto e = all->find(id);
    if (e == all->end() || !e->is_object()) return 0;
    auto c = e->find(counter);
    return c != e->end() && c->is_number_integer() ? c->get<int>() : 0;
}

}  // namespace okey
