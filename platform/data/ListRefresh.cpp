/*
 * Runs a refresh step and turns any std::exception it throws into one warning through the prompter
 * and a false result.
 */
#include "platform/data/ListRefresh.h"

#include "platform/data/Prompter.h"

#include <exception>

bool refreshList(Prompter &prompter, const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const std::exception &) {
        prompter.warning(QStringLiteral(
            "Não foi possível atualizar a lista agora; ela será atualizada assim que a conexão voltar."));
        return false;
    }
}
