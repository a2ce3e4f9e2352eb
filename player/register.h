#pragma once
namespace lr {
class Registry;
/// Registers every behaviour of this folder (and its class-wide state) with the registry.
void registerPlayerBehaviours(Registry& registry);
} // namespace lr
