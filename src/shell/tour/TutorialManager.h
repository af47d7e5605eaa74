#pragma once
// How often each guided tour was started and how often its last step was
// reached, kept per tour id in the local store "tutorial" across runs.

#include <string>

namespace okey {

class TutorialManager {
public:
    static inline const std::string STORE_NAME = "tutorial";
    static inline const std::string SECTION = "tutorials";

    // Makes sure the section exists (created empty and flushed).
    static TutorialManager& getInstance();

    void askIncrement(const std::string& id);
    void doneIncrement(const std::string& id);

    // The stored counts of an id; 0 when it was never counted.
    int askCount(const std::string& id) const;
    int doneCount(const std::string& id) const;

    TutorialManager(const TutorialManager&) = delete;
    TutorialManager& operator=(const TutorialManager&) = delete;

private:
    TutorialManager();
    void ensureSection();
    void increment(const std::string& id, const char* counter);
    int count(const std::string& id, const char* counter) const;
};

}  // namespace okey
