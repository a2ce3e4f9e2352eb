#pragma once
namespace lr {
class Registry;
/// Registers every behaviour of this folder (and its class-wide state) with the registry.
void registerCoreBehaviours(Registry& registry);
} // namespace lr
