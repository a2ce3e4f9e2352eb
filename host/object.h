#pragma once
// Scene objects: the handle behaviours hold, and the data the host keeps for each object.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/math.h"

namespace lr {

class Game;
class Behaviour;
struct ObjectData;

/// Sprite drawn in world space. `textureOffset` is the object's own copy of its material's
/// main texture offset (scrolling roads).
struct Sprite {
    Colour colour{1, 1, 1, 1};
    std::string picture; ///< picture name in the art folder; empty draws a plain rectangle
    vec2 size{1, 1};     ///< world units before the object's scale
    int order = 0;       ///< draw order; higher draws later
    bool visible = true; ///< the renderer's own on/off switch
    vec2 textureOffset{0, 0};
};

/// Text drawn in screen space (objects under a UI root).
struct Label {
    std::string text;
    Colour colour{1, 1, 1, 1};
    float fontSize = 40; ///< canvas units
    vec2 size{600, 80};  ///< box the text is centred in, canvas units
};

/// UI image drawn in screen space.
struct Image {
    Colour colour{1, 1, 1, 1};
    std::string picture;
    vec2 size{100, 100}; ///< canvas units
};

/// A button press calls each binding's operation, then each listener added at run time.
struct ButtonBinding {
    std::string targetPath; ///< object carrying the behaviour (path as written in the scene)
    std::string behaviour;  ///< behaviour type name
    std::string operation;  ///< public operation name
    uint32_t resolvedIndex = UINT32_MAX; // the target object, resolved at load and on copy
    uint32_t resolvedGen = 0;
};
struct Button {
    std::vector<ButtonBinding> bindings;
    std::vector<std::function<void()>> listeners;
    bool interactable = true;
    /// A key (by the input's key name, "escape") that presses the button as a tap would,
    /// while the button is reachable: active and not covered by another UI element.
    std::string key;
    /// An input axis ("Horizontal", "Vertical") that a touch begun on the button holds at
    /// `axisValue` until that touch lifts, as a held arrow key would; empty for none.
    std::string axis;
    float axisValue = 0;
};

/// A drawn position tied to another object's: at the end of every frame the object's world x and
/// y become `offset` + `factor` × the target's world x and y (z is kept). A factor of -1 mirrors
/// the target's motion: an on-screen stick whose rule places its knob mirrored is shown by a
/// look that leans the way the finger does.
struct Follow {
    std::string targetPath;
    vec2 factor{1, 1};
    vec2 offset{0, 0};
    uint32_t resolvedIndex = UINT32_MAX; // the target, resolved at load and on copy
    uint32_t resolvedGen = 0;
};

/// Orthographic camera. `size` is half the view height in world units.
struct Camera {
    float size = 5;
    Colour background{0.1f, 0.1f, 0.12f, 1};
};

/// A sound that plays while its object is active (music loops, engine noise).
struct Sound {
    std::string clip;
    bool loop = false;
    float volume = 1;
    /// Plays only while the game's time runs: silent while a pause or result panel holds the
    /// time at 0, going on where it stopped when play goes on (the engine of the car).
    bool followsPlay = false;
};

enum class BodyType { Static, Kinematic, Dynamic };

/// Scene description of a physics body; the live body is kept by the physics world.
struct BodyDesc {
    BodyType type = BodyType::Dynamic;
    float gravityScale = 1;
    float linearDamping = 0;
    float mass = 1; ///< kilograms; the density of the boxes is chosen to give it
    bool fixedRotation = true;
};

/// Box-shaped collision or trigger area, in the object's own units (scaled by its world scale).
struct BoxDesc {
    vec2 size{1, 1};
    vec2 offset{0, 0};
    bool trigger = false;
    bool enabled = true;
};

/// Handle to an object of the current scene (or a template). Copyable and cheap; reads as
/// empty once its object is gone, never as freed memory. Every operation on an empty handle
/// does nothing and every query returns a neutral value.
class SceneObject {
  public:
    SceneObject() = default;
    SceneObject(Game* game, uint32_t index, uint32_t gen) : game_(game), index_(index), gen_(gen) {}

    /// True while the object exists (it may be inactive or waiting for its end-of-frame removal).
    bool valid() const;
    explicit operator bool() const { return valid(); }
    bool operator==(const SceneObject& o) const {
        return index_ == o.index_ && gen_ == o.gen_ && game_ == o.game_;
    }

    const std::string& name() const;
    const std::string& tag() const;
    void setTag(std::string_view tag);
    /// The path from the scene root, names joined by "/".
    std::string path() const;

    bool activeSelf() const;
    bool activeInHierarchy() const;
    void setActive(bool active);

    SceneObject parent() const;
    /// Re-parents; with keepWorld the world placement is kept, else the local one.
    void setParent(SceneObject parent, bool keepWorld = true);
    size_t childCount() const;
    SceneObject child(size_t i) const;
    /// A descendant by relative path ("Panel/Score").
    SceneObject find(std::string_view relativePath) const;

    vec3 localPosition() const;
    void setLocalPosition(vec3 p);
    quat localRotation() const;
    void setLocalRotation(quat q);
    vec3 localScale() const;
    void setLocalScale(vec3 s);
    vec3 position() const; ///< world
    void setPosition(vec3 p);
    quat rotation() const; ///< world
    void setRotation(quat q);
    vec3 lossyScale() const; ///< world scale (product of the local scales)
    /// Moves by `delta` measured along the object's own axes (rotation applies, scale does not).
    void translateLocalAxes(vec3 delta);
    /// Rotates about the object's own z axis.
    void rotateZ(float degrees);

    Sprite* sprite() const;
    Label* label() const;
    Image* image() const;
    Button* button() const;
    Camera* camera() const;
    Sound* sound() const;

    /// The first behaviour of type T on this object, or nullptr.
    template <class T> T* get() const;
    Behaviour* behaviour(std::string_view typeName) const;
    size_t behaviourCount() const;
    Behaviour* behaviourAt(size_t i) const;

    /// Physics body of this object (empty when it has none).
    class Body body() const;
    size_t boxCount() const;
    /// Turns one (or every, with index -1) collision area on or off.
    void setBoxEnabled(bool enabled, int index = -1);
    bool boxEnabled(int index = 0) const;

    Game* game() const { return game_; }
    uint32_t index() const { return index_; }
    uint32_t generation() const { return gen_; }
    ObjectData* data() const; ///< nullptr when empty

  private:
    Game* game_ = nullptr;
    uint32_t index_ = 0;
    uint32_t gen_ = 0;
};

/// Handle to an object's physics body.
class Body {
  public:
    Body() = default;
    explicit Body(SceneObject o) : obj_(o) {}
    bool valid() const;
    explicit operator bool() const { return valid(); }
    vec2 velocity() const;
    void setVelocity(vec2 v);
    /// Adds a continuous force (newtons): it acts on the next physics step, then is cleared
    /// (forces added in tick() act on the next frame's first step; frames without a step add up).
    void addForce(vec2 force);
    /// Moves the body to `target` during the next physics step, colliding on the way.
    void movePosition(vec2 target);
    SceneObject object() const { return obj_; }

  private:
    SceneObject obj_;
};

/// World position, rotation and scale of an object, composed from its parents.
inline void worldTransform(const Game& game, const ObjectData& d, vec3& pos, quat& rot,
                           vec3& scale);
/// The same for an object that has a parent.
void composeWorldTransform(const Game& game, const ObjectData& d, vec3& pos, quat& rot,
                           vec3& scale);

/// The components an object may carry: what a scene file describes, what a copy takes from
/// its source. Kept in one struct so that a new component is copied everywhere at once.
struct ObjectComponents {
    std::optional<Sprite> sprite;
    std::optional<Label> label;
    std::optional<Image> image;
    std::optional<Button> button;
    std::optional<Follow> follow;
    std::optional<Camera> camera;
    std::optional<Sound> sound;
    std::optional<BodyDesc> body;
    std::vector<BoxDesc> boxes;
};

/// What the host keeps per object. Behaviours use SceneObject, not this.
struct ObjectData : ObjectComponents {
    uint32_t gen = 1;
    bool alive = false;      // slot in use
    bool removing = false;   // removal requested; goes at the end of the frame
    bool isTemplate = false; // part of a template tree: never active, never ticked
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool everActive = false; // `created` has run
    bool childrenDirty =
        false; // `children` still names removed objects (tidied after the removals)
    std::string name;
    std::string tag = "Untagged";
    bool ui = false; // lives in screen (canvas) space
    uint32_t parent = UINT32_MAX;
    std::vector<uint32_t> children;
    vec3 localPosition{0, 0, 0};
    quat localRotation{1, 0, 0, 0};
    vec3 localScale{1, 1, 1};
    uint64_t transformVersion = 0; // bumped on every transform change of this object
    std::vector<std::unique_ptr<Behaviour>> behaviours;
    int32_t physicsSlot = -1; // index into the physics world's bodies
    double removeAt = -1;     // scaled clock time of a pending delayed removal
};

// Most objects that move are at the top of the scene, where the world transform is the local
// one: that case is worked out where it is asked for, without a call.
inline void worldTransform(const Game& game, const ObjectData& d, vec3& pos, quat& rot,
                           vec3& scale) {
    if (d.parent == UINT32_MAX) {
        pos = d.localPosition;
        rot = d.localRotation;
        scale = d.localScale;
        return;
    }
    composeWorldTransform(game, d, pos, rot, scale);
}

} // namespace lr
