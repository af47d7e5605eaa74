#pragma once
// The readable name of a type ("okey::GameClock"), for logs.

#include <string>
#include <typeinfo>

namespace plat {

std::string typeName(const std::type_info& type);

}  // namespace plat
