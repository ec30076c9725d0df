// Looking up and running the entries of a command table.
#include "services/keytable.h"

const KeyCommand* keyFindCommand(KeyTable table, uint8_t key, uint8_t held)
{
    for (const KeyCommand& command : table)
        if (command.run != nullptr && command.key == key && command.mods.matches(held))
            return &command;
    return nullptr;
}

bool keyRunCommand(KeyTable table, uint8_t key, uint8_t held)
{
    const KeyCommand* command = keyFindCommand(table, key, held);
    if (command == nullptr)
        return false;
    command->run(command->arg);
    return true;
}
