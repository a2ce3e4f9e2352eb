/*
 * Adds the menu behaviours and their class-wide states to the host registry, tying a name string
 * to a C++ type.
 */
#include "menus/register.h"

#include "host/registry.h"
#include "menus/car_select.h"
#include "menus/chapter_menus.h"
#include "menus/levels_menu.h"
#include "menus/menu_state.h"
#include "menus/pause_panels.h"
#include "menus/sound_links.h"

namespace lr {
void registerMenusBehaviours(Registry& registry) {
    // The name is a plain string beside the type, so the compiler does not notice when the two
    // differ.
    registry.add<levels_menu>("levels_menu");

    registry.add<main_menu_asli>("main_menu_asli");
    registry.add<menu_mainlevel>("menu_mainlevel");
    registry.add<slide>("slide");
    registry.add<slidechap>("slidechap");
    registry.add<slideper>("slideper");
    registry.add<slidepp>("slidepp");
    registry.add<slideppb>("slideppb");
    registry.add<slideup>("slideup");

    // These four share the PausePanel template but are distinct types with their own constants, so
    // each gets its own entry.
    registry.add<menu>("menu");
    registry.add<menu3>("menu3");
    registry.add<menuselectcar>("menuselectcar");
    registry.add<reversecar>("reversecar");
    registry.add<scaletime>("scaletime");
    registry.add<timescalestop>("timescalestop");
    registry.add<menutools>("menutools");
    // States take no name argument here: menu3State and scaletimeState carry theirs in stateName.
    registry.addState<menu3State>();
    registry.addState<scaletimeState>();

    registry.add<Uimanagerquorvel>("Uimanagerquorvel");
    registry.add<audiobutton>("audiobutton");
    registry.add<prefabsoundbutton>("prefabsoundbutton");
    registry.add<web>("web");

    registry.add<Selectcars>("Selectcars");
    registry.add<Selectcars5>("Selectcars5");
    registry.addState<SelectcarsState>();
}
} // namespace lr
