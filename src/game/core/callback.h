#pragma once

#include "game/core/prelude.h"

namespace Tarv {

template <class Signature>
class Callback;

/// A question that one part of the game asks and another answers, without either including the other. Every handler
/// runs, and the one added last gives the answer.
template <class Answer, class... Arguments>
class Callback<Answer(Arguments...)> {
public:
    void Add(Owner owner, std::function<Answer(Arguments...)> handler) {
        handlers.Add(owner, [handler](Answer& answer, Arguments... arguments) { answer = handler(arguments...); });
    }
    void RemoveAll(Owner owner) { handlers.RemoveAll(owner); }

    /// An empty answer when nobody has registered.
    Answer Ask(Arguments... arguments) const {
        Answer answer{};
        handlers.Invoke(answer, arguments...);
        return answer;
    }

private:
    Event<Answer&, Arguments...> handlers;
};

} // namespace Tarv
