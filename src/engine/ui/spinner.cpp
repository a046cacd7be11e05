#include "engine/scene/register.h"

namespace Engine {

/// Turns its object clockwise in steps, in real time: the sign that something is under way.
class Spinner : public Component {
public:
    FIELDS(steps, turnSeconds)

    float steps = 10;
    float turnSeconds = 0.9f;

private:
    void Update() override {
        const auto turned = static_cast<float>(std::fmod(Time::UnscaledNow() / turnSeconds, 1));
        transform->SetLocalEulerAngles({0, 0, -360 * std::floor(turned * steps) / steps});
    }
};

REGISTER_COMPONENT(Spinner);

} // namespace Engine
