/*
 * Finds a behaviour's operations by name through its type info and calls them, either at once or
 * from two queues. A queue entry keeps its object as slot index and generation, not as a pointer,
 * so an entry whose object has gone by delivery is dropped without an error. Handlers run inside
 * these loops and may queue more work, so delivery walks lists that new requests don't touch.
 */
#include "host/operations.h"

#include "host/behaviour.h"
#include "host/input.h"
#include "host/log.h"
#include "host/object_pool.h"

namespace lr {

Operations::Operations(const ObjectPool& pool, Input& input, Log& log)
    : pool_(pool), input_(input), log_(log) {}

void Operations::send(SceneObject o, std::string_view message) {
    ObjectData* d = o.data();
    bool received = false;
    if (d)
        for (size_t i = 0; i < d->behaviours.size(); ++i) {
            Behaviour* b = d->behaviours[i].get();
            if (const OperationInfo* op = b->type().operation(message)) {
                op->call(*b);
                received = true;
            }
        }
    if (!received)
        log_.error("SendMessage " + std::string(message) + " has no receiver (object " +
                   (d ? o.path() : std::string("<none>")) + ")");
}

void Operations::queuePress(SceneObject b) {
    if (!b) return;
    // Told when asked, before press() checks anything, so a press that later has no effect is
    // still reported.
    if (InputObserver* o = input_.observer()) o->pressButton(b.path());
    queuedPresses_.emplace_back(b.index(), b.generation());
}
void Operations::queueCall(SceneObject t, std::string type, std::string op) {
    if (!t) return;
    if (InputObserver* o = input_.observer()) o->queueOperation(t.path(), type, op);
    queuedCalls_.push_back({t.index(), t.generation(), std::move(type), std::move(op)});
}

void Operations::press(SceneObject bo) {
    Button* b = bo.button();
    // Checked on delivery: a button switched off after being queued is not pressed.
    if (!b || !b->interactable || !bo.activeInHierarchy()) return;
    // Copies: a handler may load a scene or add listeners.
    auto bindings = b->bindings;
    for (auto& bind : bindings) {
        SceneObject target = pool_.handle(bind.resolvedIndex, bind.resolvedGen);
        if (!target) continue;
        if (!call(target, bind.behaviour, bind.operation))
            log_.error("button " + bo.path() + ": no operation " + bind.behaviour + "." +
                       bind.operation);
    }
    // Looked up again because a binding may have removed the button. Listeners a binding added are
    // in this copy; those a listener adds wait for the next press.
    if (Button* again = bo.button()) {
        auto listeners = again->listeners;
        for (auto& l : listeners)
            l();
    }
}

bool Operations::call(SceneObject target, std::string_view type, std::string_view op) {
    ObjectData* d = target.data();
    if (!d) return false;
    for (size_t i = 0; i < d->behaviours.size(); ++i) {
        Behaviour* b = d->behaviours[i].get();
        if (b->type().name != type) continue;
        if (const OperationInfo* o = b->type().operation(op)) {
            o->call(*b);
            return true;
        }
    }
    return false;
}

void Operations::deliverQueued() {
    pressesNow_.clear();
    pressesNow_.swap(queuedPresses_);
    for (auto& [i, g] : pressesNow_)
        if (pool_.data(i, g)) press(pool_.handle(i, g));
    // Swapped after the presses ran, so a call queued by a press handler still goes out in this
    // delivery.
    callsNow_.clear();
    callsNow_.swap(queuedCalls_);
    for (auto& q : callsNow_)
        if (pool_.data(q.obj, q.gen) && !call(pool_.handle(q.obj, q.gen), q.type, q.op))
            log_.error("no operation " + q.type + "." + q.op + " on " +
                       pool_.handle(q.obj, q.gen).path());
}

// Leaves the lists being delivered alone, so a handler can call this mid-delivery without breaking
// the loop.
void Operations::clearQueued() {
    queuedPresses_.clear();
    queuedCalls_.clear();
}

} // namespace lr
