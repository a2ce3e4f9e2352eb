#pragma once
// The sound switch, the template drop of the sound buttons, and the buttons that leave the
// game: social and store pages, the web site, the main menu and quitting.
#include <array>
#include <cstdint>
#include <string>

#include "host/behaviour.h"
#include "menus/web_links.h"

namespace lr {

/// The sound switch: mutes and unmutes the whole game and keeps the choice in "music1on".
class Uimanagerquorvel : public Behaviour {
  public:
    SceneObject volumeAudio; ///< kept for the scene; no rule uses it
    SceneObject musicaudio;  ///< kept for the scene; no rule uses it
    SceneObject musicbtn1;   ///< the switch button; its picture shows the mode
    std::string music1;      ///< picture shown while the sound is on
    std::string music2;      ///< picture shown while the sound is off

    void musicbtnon1() { toggleRequested = true; }
    static void describe(TypeBuilder<Uimanagerquorvel>& t);
    void begin() override;
    void tick() override;

  private:
    bool showMode(int32_t mode);
    bool toggleRequested = false;
    int32_t nextMode = 1; ///< the mode the next press applies: 0 sound on, 1 sound off
};

/// Drops one copy of `au` one unit below itself, on the first tick with a contact after `wind`.
class audiobutton : public Behaviour {
  public:
    SceneObject au;       ///< the template that is copied
    bool Button2 = false; ///< a drop is requested
    SceneObject source;   ///< kept for the scene; no rule uses it

    void wind() { Button2 = true; }
    static void describe(TypeBuilder<audiobutton>& t);
    void tick() override;
    void hitBegin(SceneObject) override { touching = true; }
    void hitEnd(SceneObject) override { touching = false; }

  private:
    bool touching = false;
};

/// The dropped copy: removes itself `ss7` seconds after its first tick.
class prefabsoundbutton : public Behaviour {
  public:
    SceneObject au; ///< kept for the scene; no rule uses it
    float ss7 = 0;  ///< lifetime in seconds

    static void describe(TypeBuilder<prefabsoundbutton>& t);
    // Asked again on every tick; a pending removal is never postponed, so the first one counts.
    void tick() override { remove(object(), ss7); }
};

/// The outbound link, main menu and exit buttons. Links come from the links configuration.
class web : public Behaviour {
  public:
    std::string productName; ///< kept for the scene; no rule uses it
    std::string package;     ///< kept for the scene; no rule uses it
    std::string storeLink;   ///< kept for the scene; no rule uses it

    void request(WebRequest r) { linkRequests[static_cast<size_t>(r)] = true; }
    /// Carried out at once: the installed-app lookup, then the social page in the browser.
    void LaunchApp();
    /// The same with the store app, then a general web page.
    void LaunchApp2();
    static void describe(TypeBuilder<web>& t);
    void begin() override;
    void tick() override;

  private:
    bool take(WebRequest r);
    void openConfigured(const OutboundLink& link, WebRequest r);
    void launch(const AppLaunch& target);
    std::array<bool, kWebRequestCount> linkRequests{};
};

} // namespace lr
