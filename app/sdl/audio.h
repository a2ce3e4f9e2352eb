#pragma once
// The game's sound through SDL2_mixer: every object with a sound plays its clip while it is
// active, and the host's listener volume is the mixer's master volume. Besides the objects'
// sounds, the frontend cues a few clips itself: the click of a tapped button and the chime of
// a pickup (as the rules announce it), which no object of the scene stands for.
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace lr {
class Game;
class SceneObject;
struct Sound;

class Audio {
  public:
    /// Opens the audio device and loads every clip (NAME.wav) of the sound folders. Without a
    /// device (or with `device` false) the game carries on silently: every call does nothing.
    explicit Audio(const std::vector<std::filesystem::path>& soundDirs, bool device = true);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool isOpen() const { return open_; }
    size_t clipCount() const { return clips_.size(); }
    /// Once per frame: the master volume, then each sound object's clip started when its
    /// object is active and not playing yet, stopped when it becomes inactive or goes.
    void update(Game& game);
    /// The number of sound objects whose clip is playing now.
    size_t playingCount() const;
    /// Whether the clip of `object` is heard now: started, not ended, and not held silent
    /// because its sound follows play and the game's time stands still.
    bool sounding(SceneObject object) const;
    /// Plays `clip` once at the sound's full volume (under the master volume).
    void cue(const std::string& clip);
    /// How many times `clip` has started since the mixer opened, by objects and by cues.
    size_t startCount(const std::string& clip) const;

  private:
    struct Voice {
        uint32_t index, gen;
        int channel;       ///< -1 once a clip that does not loop has ended
        bool held = false; ///< paused with the game's time (a sound that follows play)
    };
    Mix_Chunk* clip(const std::string& name) const;
    void stopGoneOrInactive(Game& game);
    void startNewlyActive(Game& game);
    bool hasVoice(uint32_t index, uint32_t gen) const;
    void cueGameEvents(Game& game);
    int play(const std::string& name, bool loop);
    void followPlay(Voice& v, const Sound& sound, bool timeRuns);

    bool open_ = false;
    std::unordered_map<std::string, Mix_Chunk*> clips_;
    std::vector<Voice> voices_;
    std::unordered_map<std::string, size_t> starts_;
    float volume_ = 1; ///< the listener volume of the last update
};

} // namespace lr
