// An action with a default the tests can replace: the message box of a
// failure, the desktop's URL handler, the system beep. Tests put a recorder
// in place of the real action, then give the old one back.
#pragma once

#include <functional>
#include <utility>

namespace lumeria::app {

template <class Signature> class THook;

template <class R, class... Args> class THook<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    explicit THook(Function fallback) : FDefault(fallback), FCurrent(std::move(fallback)) {}

    // Installs `action` and returns the one it replaces; an empty action
    // restores the default.
    Function Set(Function action) {
        Function previous = std::move(FCurrent);
        FCurrent = action ? std::move(action) : FDefault;
        return previous;
    }

    R operator()(Args... args) const { return FCurrent(std::forward<Args>(args)...); }

private:
    Function FDefault;
    Function FCurrent;
};

} // namespace lumeria::app
