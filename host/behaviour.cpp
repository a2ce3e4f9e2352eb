/*
 * Forwards the calls a behaviour makes on itself to the running game through game_. That pointer
 * starts as null, so none of these may be called in a behaviour's constructor or before the host
 * has attached it to a game.
 */
#include "host/behaviour.h"

#include "host/game.h"

namespace lr {

// The services a rule reaches through its behaviour, all kept by the running game.
void Behaviour::setEnabled(bool on) { game_->setBehaviourEnabled(*this, on); }
int Behaviour::otherBox() const { return game_->contactOtherBox(); }
const Time& Behaviour::time() const { return game_->time(); }
float Behaviour::deltaTime() const { return game_->time().delta; }
double Behaviour::clock() const { return game_->time().clock; }
float Behaviour::timeScale() const { return game_->time().timeScale; }
void Behaviour::setTimeScale(float s) { game_->setTimeScale(s); }
const Input& Behaviour::input() const { return game_->input(); }
Random& Behaviour::random() const { return game_->random(); }
PlainPrefs Behaviour::plainPrefs() const { return game_->plainPrefs(); }
SecurePrefs Behaviour::securePrefs() const { return game_->securePrefs(); }
void Behaviour::log(std::string_view line) const { game_->log().write(line); }
void Behaviour::start(Sequence s) { game_->startSequence(*this, std::move(s)); }
// The result holds a moment on the scaled clock, not a duration: at clock 10.5, wait(2) gives
// 12.5. A later change of time scale therefore changes how much real time passes before that
// moment.
Wait Behaviour::wait(double seconds) const { return Wait{game_->time().clock + seconds}; }
void Behaviour::remove(SceneObject o, double seconds) const { game_->remove(o, seconds); }
SceneObject Behaviour::spawn(SceneObject source, vec3 position, quat rotation) const {
    return game_->spawn(source, position, rotation);
}
void Behaviour::loadScene(std::string_view name) const { game_->requestSceneLoad(name); }

} // namespace lr
