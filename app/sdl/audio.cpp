/*
 * Plays the clips of active sound objects and the frontend's cues on the mixer's channels.
 * update() compares the list of voices, one per object being followed, with the game's objects: it
 * first drops or adjusts existing voices, then adds voices for objects that have none. A voice is
 * known by index and generation together, so an object that took over a slot is not mistaken for
 * the one before it. Without an open device the voice list stays empty.
 */
#include "app/sdl/audio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "host/game.h"

namespace lr {

namespace fs = std::filesystem;

namespace {
constexpr int kChannels = 32;

// Out of range input is clamped: 0.5 gives 64 of the mixer's 128, and 1.5 gives 128.
int mixerVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

#if SDL_MIXER_VERSION_ATLEAST(2, 6, 0)
// Decides where the listener volume goes: into the mixer's master volume, or, without one, as a
// factor into the volume of each channel.
constexpr bool kMasterVolume = true;
#else
constexpr bool kMasterVolume = false;
#endif
} // namespace

Audio::Audio(const std::vector<fs::path>& soundDirs, bool device) {
    if (!device || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Undoes the successful init above; the destructor does nothing while open_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    std::error_code ec;
    for (auto& dir : soundDirs)
        for (auto& e : fs::directory_iterator(dir, ec)) {
            if (e.path().extension() != ".wav") continue;
            std::string name = e.path().stem().string();
            if (clips_.count(name)) continue; // the first folder wins
            if (Mix_Chunk* c = Mix_LoadWAV(e.path().string().c_str()))
                clips_.emplace(std::move(name), c);
        }
}

// Channels stop before their chunks are freed, and chunks are freed while the mixer is still open.
Audio::~Audio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, c] : clips_)
        Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Tries the name as given, then without folder and extension; null when neither is loaded.
Mix_Chunk* Audio::clip(const std::string& name) const {
    auto it = clips_.find(name);
    if (it == clips_.end()) it = clips_.find(fs::path(name).stem().string()); // "engine.wav"
    return it == clips_.end() ? nullptr : it->second;
}

bool Audio::hasVoice(uint32_t index, uint32_t gen) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.index == index && v.gen == gen; });
}

void Audio::update(Game& game) {
    if (!open_) return;
    volume_ = game.listenerVolume;
    if constexpr (kMasterVolume) Mix_MasterVolume(mixerVolume(volume_));
    // Stopping comes first, so channels given up in this frame are free for the sounds that start.
    stopGoneOrInactive(game);
    startNewlyActive(game);
    cueGameEvents(game);
}

// A pickup has no object of its own that could sound: the rules' word that one was taken is
// the chime, once on a frame however many were taken.
void Audio::cueGameEvents(Game& game) {
    if (game.events().happened(GameEvent::Kind::Pickup)) cue("pickup");
}

// Returns -1 when the clip is unknown or no channel is free; such a try is not counted. Counts go
// by the bare name, so "engine.wav" and "engine" share one.
int Audio::play(const std::string& name, bool loop) {
    Mix_Chunk* c = clip(name);
    int channel = c ? Mix_PlayChannel(-1, c, loop ? -1 : 0) : -1;
    if (channel >= 0) ++starts_[fs::path(name).stem().string()];
    return channel;
}

void Audio::cue(const std::string& name) {
    if (!open_) return;
    int channel = play(name, false);
    // A channel keeps the volume of the sound it played before, so each start has to set it anew.
    if (channel >= 0) Mix_Volume(channel, mixerVolume(kMasterVolume ? 1.0f : volume_));
}

size_t Audio::startCount(const std::string& name) const {
    auto it = starts_.find(name);
    return it == starts_.end() ? 0 : it->second;
}

// A sound that follows play holds still while a pause or result panel stops the game's time,
// and goes on from where it was when play goes on.
void Audio::followPlay(Voice& v, const Sound& sound, bool timeRuns) {
    // Does nothing when the voice is already in the wanted state, so pause and resume go out only
    // on a change.
    if (!sound.followsPlay || v.channel < 0 || v.held == !timeRuns) return;
    v.held = !timeRuns;
    if (v.held)
        Mix_Pause(v.channel);
    else
        Mix_Resume(v.channel);
}

void Audio::stopGoneOrInactive(Game& game) {
    float master = kMasterVolume ? 1.0f : game.listenerVolume;
    const bool timeRuns = game.time().timeScale > 0;
    // A paused channel still counts as playing for the mixer, so a held voice is not taken for an
    // ended one. Once a clip has ended, its channel is forgotten, because another sound may get
    // that number.
    std::erase_if(voices_, [&](Voice& v) {
        ObjectData* d = game.data(v.index, v.gen);
        if (!d || !d->sound || !d->activeInHierarchy) {
            if (v.channel >= 0) Mix_HaltChannel(v.channel);
            return true;
        }
        // A clip that does not loop plays once per activation: its voice stays, silent.
        if (v.channel >= 0 && !Mix_Playing(v.channel)) v.channel = -1;
        if (v.channel >= 0) Mix_Volume(v.channel, mixerVolume(d->sound->volume * master));
        followPlay(v, *d->sound, timeRuns);
        return false;
    });
}

void Audio::startNewlyActive(Game& game) {
    float master = kMasterVolume ? 1.0f : game.listenerVolume;
    for (uint32_t i = 0; i < game.poolSize(); ++i) {
        const ObjectData& d = game.dataAt(i);
        if (!d.alive || d.isTemplate || !d.sound || !d.activeInHierarchy || hasVoice(i, d.gen))
            continue;
        int channel = play(d.sound->clip, d.sound->loop);
        if (channel >= 0) Mix_Volume(channel, mixerVolume(d.sound->volume * master));
        // The voice is kept even when nothing started. It stops startNewlyActive from trying again
        // every frame; the next try comes after the object has been inactive.
        voices_.push_back({i, d.gen, channel});
        // A sound that follows play and starts while time stands still is paused at once.
        followPlay(voices_.back(), *d.sound, game.time().timeScale > 0);
    }
}

bool Audio::sounding(SceneObject object) const {
    if (!open_) return false;
    for (const Voice& v : voices_)
        if (v.index == object.index() && v.gen == object.generation())
            return v.channel >= 0 && !v.held && Mix_Playing(v.channel) && !Mix_Paused(v.channel);
    return false;
}

// Cues have no voice and are not counted, nor are held sounds.
size_t Audio::playingCount() const {
    if (!open_) return 0;
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) {
        return v.channel >= 0 && !v.held && Mix_Playing(v.channel);
    }));
}

} // namespace lr
