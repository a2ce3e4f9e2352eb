#include "menus/pause_panels.h"

#include "host/prefs.h"

namespace lr {

void menutools::tick() {
    if (!resetRequested) return;
    // PlainPrefs holds the SecurePrefs entries too, so this erases all stored progress.
    plainPrefs().deleteAll();
    resetRequested = false;
}

} // namespace lr
