#pragma once
// The REST reads of the social views: one GET whose reply is used only when
// its status is true, and then only the list under one field of its data.
// A failure of any kind (network, refusal, a reply that is not JSON, a
// field that is no list) gives an empty list and no message.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "link/rest/URLLoaderHandle.h"

namespace okey {

using ListReply = std::function<void(const nlohmann::json& items)>;

// url: an endpoint address; resources: its placeholder values. The handle
// owns the request: drop it and the reply is never handed over.
[[nodiscard]] URLLoaderHandle requestList(const std::string& url, const std::string& field, ListReply done,
                                          const nlohmann::json& resources = nlohmann::json::object());

// A GET whose reply's data is handed over only when its status is true.
[[nodiscard]] URLLoaderHandle requestData(const std::string& url, const nlohmann::json& resources,
                                          std::function<void(const nlohmann::json& data)> done);

}  // namespace okey
