#pragma once

#include "a11y/XKeyEvents.h"

#include <dbus/dbus.h>

namespace a11y
{
// Offers the program's keys to the accessibility registry's device event controller, as toolkits
// do: a screen reader hears every key pressed in the program's windows (for its key echo and to
// know which key changed what) and takes the keys of its own commands, which the program then does
// not see. The registry passes each key on to the listeners and answers whether one took it.
class AtspiKeys
{
public:
    explicit AtspiKeys(DBusConnection& connection);

    // Whether a listener took the key. Waits for the answer for at most `answerTimeoutMs`; a key
    // the registry does not answer for in time goes to the program.
    bool offer(const XKey& key);

    static constexpr int answerTimeoutMs = 250;

private:
    DBusConnection& connection;
};
} // namespace a11y
