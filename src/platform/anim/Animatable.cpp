/*
 * Describes an animation by its runtime class unless a subclass overrides it.
 */
#include "platform/anim/Animatable.h"

#include "platform/core/TypeName.h"

namespace plat {

std::string Animatable::describe() const { return typeName(typeid(*this)); }

}  // namespace plat
