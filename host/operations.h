#pragma once
// Buttons, operations and named messages: how input and rules call a behaviour's public
// operations by name. A press or a call asked for by the frontend waits for the start of the
// next frame; one made by a rule happens at once.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/object.h"

namespace lr {

class Input;
class Log;
class ObjectPool;

class Operations {
  public:
    /// Presses are told to `input`'s observer (a recorded script); problems go to `log`.
    Operations(const ObjectPool& pool, Input& input, Log& log);

    /// Presses a UI button (its bindings, then its listeners) at the start of the next frame.
    void queuePress(SceneObject button);
    /// Calls a public operation at the start of the next frame.
    void queueCall(SceneObject target, std::string behaviour, std::string operation);
    /// The presses and calls queued before this frame, in the order they were asked for
    /// (presses first); those queued meanwhile wait for the next frame.
    void deliverQueued();
    /// Forgets what is queued (the scene goes).
    void clearQueued();

    /// Presses a button now: calls its bindings, then its listeners.
    void press(SceneObject button);
    /// Calls operation `op` of the first behaviour of type `type` on `target`; false when none.
    bool call(SceneObject target, std::string_view type, std::string_view op);
    /// Calls the operation named `message` on every behaviour of `o` that has one; with no
    /// receiver, an error goes to the debug log.
    void send(SceneObject o, std::string_view message);

  private:
    struct QueuedCall {
        uint32_t obj, gen;
        std::string type, op;
    };
    const ObjectPool& pool_;
    Input& input_;
    Log& log_;
    // Each queue is swapped with the list of the frame being delivered, so both keep their
    // buffers from frame to frame.
    std::vector<std::pair<uint32_t, uint32_t>> queuedPresses_, pressesNow_;
    std::vector<QueuedCall> queuedCalls_, callsNow_;
};

} // namespace lr
