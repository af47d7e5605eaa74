/*
 * Keeps the state of store purchases as JSON sections of one local store; the class itself holds
 * none. A change edits a copy of a section, sets it back and flushes. A purchase passes through
 * record(), which files it as pending and raises its product's count, then markCredited(), which
 * flags it, lists its key and lowers the count, and last forget(), which drops the pending record.
 * Two owner maps hold the player of a purchase not recorded yet, and record() clears the entries
 * it settles.
 */
#include "social/store/PurchaseLedger.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/net/Crypto.h"
#include "platform/store/LocalStore.h"

namespace okey {

namespace {

const char* const INVENTORY = "inventory";
const char* const PENDING = "pending";
const char* const CREDITED = "credited";
const char* const DEFERRED = "deferred";
const char* const UNREPORTED = "unreported";

// A missing section or one of another type reads as an empty object, so callers can search and
// assign without checking. The result is a copy: edits reach the store only through set().
nlohmann::json objectSection(const char* name) {
    nlohmann::json v = PurchaseLedger::store().get(name);
    return v.is_object() ? v : nlohmann::json::object();
}

nlohmann::json listSection(const char* name) {
    nlohmann::json v = PurchaseLedger::store().get(name);
    return v.is_array() ? v : nlohmann::json::array();
}

// A missing key and a value that is no string both give the empty string, which the ledger treats
// as not known.
std::string text(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

StorePurchase fromRecord(const std::string& key, const nlohmann::json& r) {
    StorePurchase p;
    p.key = key;
    p.productId = text(r, "productId");
    p.transactionId = text(r, "transactionId");
    p.proof.receipt = text(r, "receipt");
    p.proof.signature = text(r, "signature");
    p.userId = text(r, "userId");
    auto c = r.find("credited");
    // The type is tested before get<bool>(), which throws on other types. A record without the
    // flag counts as not credited.
    p.credited = c != r.end() && c->is_boolean() && c->get<bool>();
    return p;
}

// Without a runtime the time is 0, which pendingWhere() sorts ahead of real times.
int64_t nowMs() {
    return plat::Runtime::hasCurrent() ? plat::Runtime::current().clock().epochMs() : 0;
}

}  // namespace

plat::BillingPurchase StorePurchase::billingPurchase() const {
    // The state is filled in as Purchased because the record does not store one.
    return plat::BillingPurchase{productId, transactionId, plat::PurchaseState::Purchased, proof};
}

std::string PurchaseLedger::keyOf(const plat::BillingPurchase& p) {
    if (!p.transactionId.empty()) return p.transactionId;
    if (p.proof.receipt.empty()) return {};
    auto digest = plat::crypto::sha1(p.proof.receipt);
    std::string key = "receipt-";
    // Two hex digits and the terminating zero. Padding keeps each byte at two digits, so 10
    // becomes "0a"; the 20 bytes of SHA-1 give 40 digits and, with the prefix, a key of 48
    // characters.
    char buf[3];
    for (uint8_t b : digest) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        key += buf;
    }
    return key;
}

plat::LocalStore& PurchaseLedger::store() { return plat::LocalStore::named(STORE_NAME); }

void PurchaseLedger::flush() {
    // A failed write is only logged; callers are not told of it.
    if (auto r = store().flush(); !r) plat::Logger::error("myPurchases: not written: " + r.error);
}

void PurchaseLedger::ensureInventory() {
    if (store().get(INVENTORY).is_object()) return;
    store().set(INVENTORY, nlohmann::json::object());
    flush();
}

int PurchaseLedger::count(const std::string& productId) {
    nlohmann::json inv = objectSection(INVENTORY);
    auto it = inv.find(productId);
    if (it == inv.end() || !it->is_number()) return 0;
    // Read as a double so that a count stored as 2.0 is accepted too. The fraction is cut, so 2.9
    // gives 2, and a negative count reads as 0.
    const double v = it->get<double>();
    return v > 0 ? static_cast<int>(v) : 0;
}

void PurchaseLedger::addCount(const std::string& productId) {
    nlohmann::json inv = objectSection(INVENTORY);
    inv[productId] = count(productId) + 1;
    store().set(INVENTORY, std::move(inv));
    flush();
}

void PurchaseLedger::consume(const std::string& productId) {
    nlohmann::json inv = objectSection(INVENTORY);
    inv[productId] = std::max(0, count(productId) - 1);
    store().set(INVENTORY, std::move(inv));
    flush();
}

std::optional<StorePurchase> PurchaseLedger::find(const std::string& key) {
    nlohmann::json pending = objectSection(PENDING);
    auto it = pending.find(key);
    if (it == pending.end() || !it->is_object()) return std::nullopt;
    return fromRecord(key, *it);
}

bool PurchaseLedger::wasCredited(const std::string& key) {
    // Two places are asked: the pending record's flag, then the list of credited keys, which still
    // answers after forget() has removed the record.
    if (auto p = find(key); p && p->credited) return true;
    const nlohmann::json credited = listSection(CREDITED);
    for (const auto& k : credited)
        if (k.is_string() && k.get_ref<const std::string&>() == key) return true;
    return false;
}

// Meant for a purchase that is not in the ledger yet. A repeat with the same key would replace the
// record, set it back to not credited and still raise the count by one.
StorePurchase PurchaseLedger::record(const plat::BillingPurchase& purchase, const std::string& userId) {
    StorePurchase p;
    p.key = keyOf(purchase);
    p.productId = purchase.productId;
    p.transactionId = purchase.transactionId;
    p.proof = purchase.proof;
    p.userId = userId;
    nlohmann::json pending = objectSection(PENDING);
    pending[p.key] = {{"productId", p.productId},   {"transactionId", p.transactionId},
                      {"receipt", p.proof.receipt}, {"signature", p.proof.signature},
                      {"credited", false},          {"purchasedAt", nowMs()}};
    // No key for an unknown player: the record reads as the older ones do.
    if (!userId.empty()) pending[p.key]["userId"] = userId;
    store().set(PENDING, std::move(pending));
    if (!p.transactionId.empty()) {
        nlohmann::json deferred = objectSection(DEFERRED);
        // Now that the purchase is recorded with its player, the put-off entry has done its work.
        // The section is set only if something was erased.
        if (deferred.erase(p.transactionId) > 0) store().set(DEFERRED, std::move(deferred));
    }
    if (!userId.empty()) {
        nlohmann::json unreported = objectSection(UNREPORTED);
        // The entry goes only if it names this same player. If player A asked for the product and
        // the purchase is recorded for player B, A's entry stays. The comparison has to come
        // before the erase.
        if (text(unreported, p.productId.c_str()) == userId && unreported.erase(p.productId) > 0)
            store().set(UNREPORTED, std::move(unreported));
    }
    nlohmann::json inv = objectSection(INVENTORY);
    inv[p.productId] = count(p.productId) + 1;
    store().set(INVENTORY, std::move(inv));
    // One flush after all the sections are set, so the record and its count go out in the same
    // write step.
    flush();
    return p;
}

void PurchaseLedger::markCredited(const std::string& key) {
    nlohmann::json pending = objectSection(PENDING);
    auto it = pending.find(key);
    // Without a pending record nothing changes, neither the credited list nor the count. Call this
    // once per key: a second call while the record is still pending would list the key again and
    // lower the count again.
    if (it == pending.end() || !it->is_object()) return;
    // Copied out now, because the iterator points into pending, which is moved away below.
    const std::string productId = text(*it, "productId");
    (*it)["credited"] = true;
    store().set(PENDING, std::move(pending));
    nlohmann::json credited = listSection(CREDITED);
    credited.push_back(key);
    store().set(CREDITED, std::move(credited));
    nlohmann::json inv = objectSection(INVENTORY);
    inv[productId] = std::max(0, count(productId) - 1);
    store().set(INVENTORY, std::move(inv));
    flush();
}

void PurchaseLedger::bindOwner(const std::string& key, const std::string& userId) {
    nlohmann::json pending = objectSection(PENDING);
    auto it = pending.find(key);
    // The first known player stays: a record that already has one is left alone, and an empty
    // player binds nothing.
    if (it == pending.end() || !it->is_object() || !text(*it, "userId").empty() || userId.empty()) return;
    (*it)["userId"] = userId;
    store().set(PENDING, std::move(pending));
    flush();
}

// The deferred and unreported sections are both maps from a key to the player
// a purchase was made for.
void PurchaseLedger::rememberOwner(const char* section, const std::string& key, const std::string& userId) {
    // An empty player is not stored, since ownerOf() could not tell it from a missing entry.
    if (key.empty() || userId.empty()) return;
    nlohmann::json owners = objectSection(section);
    // The same player again costs no write; a different one replaces the earlier entry.
    if (text(owners, key.c_str()) == userId) return;
    owners[key] = userId;
    store().set(section, std::move(owners));
    flush();
}

std::string PurchaseLedger::ownerOf(const char* section, const std::string& key) {
    if (key.empty()) return {};
    return text(objectSection(section), key.c_str());
}

void PurchaseLedger::forgetOwner(const char* section, const std::string& key) {
    if (key.empty()) return;
    nlohmann::json owners = objectSection(section);
    if (owners.erase(key) == 0) return;
    store().set(section, std::move(owners));
    flush();
}

void PurchaseLedger::rememberDeferred(const std::string& transactionId, const std::string& userId) {
    rememberOwner(DEFERRED, transactionId, userId);
}
std::string PurchaseLedger::deferredOwner(const std::string& transactionId) { return ownerOf(DEFERRED, transactionId); }
void PurchaseLedger::forgetDeferred(const std::string& transactionId) { forgetOwner(DEFERRED, transactionId); }

void PurchaseLedger::rememberUnreported(const std::string& productId, const std::string& userId) {
    rememberOwner(UNREPORTED, productId, userId);
}
std::string PurchaseLedger::unreportedOwner(const std::string& productId) { return ownerOf(UNREPORTED, productId); }
void PurchaseLedger::forgetUnreported(const std::string& productId) { forgetOwner(UNREPORTED, productId); }

// Leaves the count alone, as markCredited() has already lowered it. Forgetting a purchase that was
// not credited would leave its count standing.
void PurchaseLedger::forget(const std::string& key) {
    nlohmann::json pending = objectSection(PENDING);
    if (pending.erase(key) == 0) return;
    store().set(PENDING, std::move(pending));
    flush();
}

std::vector<StorePurchase> PurchaseLedger::pendingWhere(bool credited) {
    std::vector<std::pair<int64_t, StorePurchase>> found;
    // Kept in a named variable because items() refers to the object it walks and does not keep it
    // alive.
    const nlohmann::json pending = objectSection(PENDING);
    for (const auto& [key, r] : pending.items()) {
        if (!r.is_object()) continue;
        StorePurchase p = fromRecord(key, r);
        // A record without a product id is left out of both lists.
        if (p.credited != credited || p.productId.empty()) continue;
        auto at = r.find("purchasedAt");
        found.emplace_back(at != r.end() && at->is_number_integer() ? at->get<int64_t>() : 0, std::move(p));
    }
    // The walk above goes in key order, and the stable sort keeps that order for equal times. Keys
    // a, b and c with times 500, 0 and 500 come out as b, a, c; a record without a time counts as
    // 0 and leads.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<StorePurchase> out;
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

std::vector<StorePurchase> PurchaseLedger::unconfirmed() { return pendingWhere(false); }
std::vector<StorePurchase> PurchaseLedger::creditedUnfinished() { return pendingWhere(true); }

}  // namespace okey
