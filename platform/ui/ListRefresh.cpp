/*
 * Runs one refresh step and returns true; a std::exception from it is swallowed, shown as a
 * warning that the list will update when the connection is back, and returns false.
 */
#include "platform/ui/ListRefresh.h"

#include "platform/ui/Messages.h"

#include <exception>

bool refreshList(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const std::exception &) {
        Messages::warning(QStringLiteral(
            "Não foi possível atualizar a lista agora; ela será atualizada assim que a conexão voltar."));
        return false;
    }
}
