#pragma once

#include <QString>

// The values a login leaves for every window of the program. They start
// empty, are written only by the login dialog's OK action (one by one, so a
// refused attempt leaves what it had written) and are never cleared.
struct LoginState {
    QString USUARIO;
    QString CODFILIAL;
    QString CODUSUARIO;
    QString MOSTRAFINANC;
    QString CODCAIXA;
    QString CODFUNC;
    QString ALTERA;
    QString CODBOX;
    QString NOME_BOX;
    QString NOME_ESPECIALIDADE;
    QString CODESPECIALIDADE;
    QString ALTERAJUROS;
    QString AlteraPedidoPosFaturamento;
    QString ESTORNAPEDIDO;
    QString ALTERACONTRATO;
    QString LIBERASEPARACAO;
    QString CancelaAbastecimento;
    QString CancelaSangria;
    QString RecebeTitPeloCaixa;
    QString ImpCaixa;
    QString LiberaPreco;
};

// The process-wide login state.
inline LoginState loginState;
