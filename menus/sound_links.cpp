/*
 * Carries out the sound switch, the contact-triggered drop of a template copy and the buttons that
 * leave the game. Presses mostly raise a flag that the next tick consumes; LaunchApp and
 * LaunchApp2 act inside the call instead. The sound mode lives in PlainPrefs, is applied in begin
 * and is rewritten by a toggle. Links come from the shared WebLinks, which begin loads early so
 * that a press does not wait for it.
 */
#include "menus/sound_links.h"

#include "core/progress_keys.h"
#include "host/game.h"
#include "host/prefs.h"

namespace lr {

namespace {
// These are the values stored under kMusicOff, so they read as "is it off": 0 is audible and 1 is
// muted, although the key's text is "music1on".
constexpr int32_t kSoundOn = 0;
constexpr int32_t kSoundOff = 1;
constexpr float kVolumeOn = 0.5f;
constexpr float kVolumeOff = 0;
constexpr const char* kMainMenuScene = "main_level";
} // namespace

// ---------------------------------------------------------------- Uimanagerquorvel

void Uimanagerquorvel::describe(TypeBuilder<Uimanagerquorvel>& t) {
    t.about(
         "The sound switch: at its start it applies the stored mode (sound on at volume 0.5 with "
         "picture `music1`, or muted with `music2`); each press of its button toggles the mode and "
         "stores it.")
        .readsKeys({"music1on"})
        .writesKeys({"music1on"})
        .namesPicture("music1")
        .namesPicture("music2");
    t.field("volumeAudio", &Uimanagerquorvel::volumeAudio, "not used by any rule")
        .field("musicaudio", &Uimanagerquorvel::musicaudio, "not used by any rule")
        .field("musicbtn1", &Uimanagerquorvel::musicbtn1,
               "the switch button, whose image shows the mode")
        .field("music1", &Uimanagerquorvel::music1,
               "picture shown while the sound is on (a name in art/)")
        .field("music2", &Uimanagerquorvel::music2,
               "picture shown while the sound is off (a name in art/)")
        .op("musicbtnon1", &Uimanagerquorvel::musicbtnon1, "toggle the sound at the next frame");
}

// The button's picture and the listener volume of a mode; false without the button.
bool Uimanagerquorvel::showMode(int32_t mode) {
    if (!musicbtn1) return false;
    const std::string& picture = mode == kSoundOn ? music1 : music2;
    // An Image is preferred over a Sprite. A button with neither keeps its look, yet the volume
    // still changes and the call succeeds.
    if (Image* img = musicbtn1.image())
        img->picture = picture;
    else if (Sprite* spr = musicbtn1.sprite())
        spr->picture = picture;
    game().listenerVolume = mode == kSoundOn ? kVolumeOn : kVolumeOff;
    return true;
}

void Uimanagerquorvel::begin() {
    // Any stored value other than 0 and 1 leaves the sound as it is.
    nextMode = plainPrefs().getInt(keys::kMusicOff);
    // nextMode first holds the stored mode and is then flipped to its opposite, which is what the
    // next press applies. Stored 1 mutes the game and leaves nextMode at 0, so the first press
    // turns the sound back on.
    if (nextMode == kSoundOn) {
        if (!showMode(kSoundOn)) return;
        nextMode = kSoundOff;
    } else if (nextMode == kSoundOff) {
        if (!showMode(kSoundOff)) return;
        nextMode = kSoundOn;
    }
}

void Uimanagerquorvel::tick() {
    if (!toggleRequested) return;
    // With a stored value such as 7, a press changes and stores nothing; its request is still
    // cleared below.
    if (nextMode == kSoundOn || nextMode == kSoundOff) {
        const int32_t mode = nextMode;
        // Without the button, the tick ends before anything is stored and the request stays
        // raised, so the next tick tries again.
        if (!showMode(mode)) return;
        plainPrefs().setInt(keys::kMusicOff, mode);
        nextMode = mode == kSoundOn ? kSoundOff : kSoundOn;
    }
    // The request is a flag, not a counter: two presses before the same tick toggle once.
    toggleRequested = false;
}

// ---------------------------------------------------------------- audiobutton

void audiobutton::describe(TypeBuilder<audiobutton>& t) {
    t.about(
        "Drops a copy of `au` one unit below itself on the first frame after `wind` at which it "
        "is in a solid contact with something.");
    t.field("au", &audiobutton::au, "the template that is copied")
        .field("Button2", &audiobutton::Button2, "a drop is asked for (set by `wind`)")
        .field("source", &audiobutton::source, "not used by any rule")
        .op("wind", &audiobutton::wind, "ask for a drop");
}

void audiobutton::tick() {
    // A drop asked for without a contact waits until one begins.
    if (!Button2 || !touching) return;
    // Without a template the request stays pending and is tried again on later ticks with a
    // contact.
    if (!au) return;
    const vec3 p = object().position();
    // The copy takes this object's rotation and is then moved down along y: dropped from y = 5, it
    // ends at y = 4.
    SceneObject copy = spawn(au, p, object().rotation());
    copy.setPosition(vec3(p.x, p.y - 1, p.z));
    // Cleared only after the copy is made, so repeated calls of `wind` before a drop yield a
    // single copy.
    Button2 = false;
}

// ---------------------------------------------------------------- prefabsoundbutton

void prefabsoundbutton::describe(TypeBuilder<prefabsoundbutton>& t) {
    t.about("Removes its own object `ss7` seconds after its first frame (the dropped copy's "
            "lifetime).");
    t.field("au", &prefabsoundbutton::au, "not used by any rule")
        .field("ss7", &prefabsoundbutton::ss7, "lifetime of the object", "seconds");
}

// ---------------------------------------------------------------- web

void web::describe(TypeBuilder<web>& t) {
    t.about(
        "The links row: its buttons open the studio's social pages, web site and store pages "
        "(addresses in scenes/links.json), go back to \"main_level\" or quit, at the next frame.");
    t.field("productName", &web::productName, "not used by any rule")
        .field("package", &web::package, "not used by any rule")
        .field("storeLink", &web::storeLink, "not used by any rule");
    // Indexed by the WebRequest value, in step with kWebRequestNames. A reordered entry would
    // describe the wrong button, and the compiler would not complain.
    static constexpr std::array<const char*, kWebRequestCount> kWhat{
        "open the studio's Facebook page",
        "open the studio's Twitter page",
        "open the studio's web site",
        "open the studio's Instagram page",
        "open the store page of another game",
        "open the store page of a second game",
        "open the studio's developer page",
        "open the store page to rate this game",
        "load \"main_level\"",
        "quit the game"};
    for (size_t r = 0; r < kWebRequestCount; ++r)
        t.opFn(
            kWebRequestNames[r], [r](web& w) { w.request(static_cast<WebRequest>(r)); }, kWhat[r]);
    t.op("LaunchApp", &web::LaunchApp,
         "at once: look up the social app, then open its page in the browser")
        .op("LaunchApp2", &web::LaunchApp2, "at once: look up the store app, then open a web page");
}

void web::begin() {
    // Only the main menu request is dropped here; another request raised before begin is still
    // carried out by the first tick.
    linkRequests[static_cast<size_t>(WebRequest::main_levelss)] = false;
    // Reads the links configuration now, on the first begin of this game, not on a press.
    shared<WebLinks>();
}

// Reads and clears a request in one step. The flag falls before the caller acts, so a request is
// served once, even if its link turns out to be empty.
bool web::take(WebRequest r) {
    bool& flag = linkRequests[static_cast<size_t>(r)];
    const bool was = flag;
    flag = false;
    return was;
}

void web::tick() {
    // Every request made before this tick, in this order: the quit comes last.
    const WebLinks& links = shared<WebLinks>();
    // Relies on the link requests holding the values 0 to kLinkCount - 1; loading the main menu
    // and quitting are handled separately below.
    for (size_t r = 0; r < kLinkCount; ++r) {
        const auto req = static_cast<WebRequest>(r);
        if (take(req)) openConfigured(links.link(req), req);
    }
    // These two do not exclude each other: if both were requested, the load is asked for first and
    // the quit follows in the same tick.
    if (take(WebRequest::main_levelss)) loadScene(kMainMenuScene);
    if (take(WebRequest::Exits)) game().platform().quit();
}

void web::openConfigured(const OutboundLink& link, WebRequest r) {
    // An unconfigured link only leaves a log line naming the button. The request is already
    // consumed, so the message is not repeated on every tick.
    if (link.empty()) {
        log(std::string("web: no link configured for ") + kWebRequestNames[static_cast<size_t>(r)]);
        return;
    }
    game().platform().openLink(link.app, link.page);
}

void web::launch(const AppLaunch& target) {
    Platform& platform = game().platform();
    // No installed app carries such an identifier, so the lookup finds none and the page
    // opens in the browser; an app that is found is started first.
    if (auto app = platform.findApp(target.app)) platform.launchApp(*app);
    // Tested after the app lookup, so a found app is started even when no page is configured. When
    // both exist, the app is launched and the page is opened as well.
    if (target.page.empty()) {
        log("web: no page configured for an app launch");
        return;
    }
    platform.openLink(target.page);
}

// Neither call passes through linkRequests, so two calls in one frame launch twice, where two
// ordinary requests would merge into one.
void web::LaunchApp() { launch(shared<WebLinks>().LaunchApp); }
void web::LaunchApp2() { launch(shared<WebLinks>().LaunchApp2); }

} // namespace lr
