-- The rights of a bay's database account: the role mecavant_bay, allowed
-- exactly the tables and columns that the terminal's statements read and
-- write in the workshop's database, and nothing else. Run it as an
-- administrator against that database (the table names below are taken in
-- it), then grant the role to each bay's account and make it the account's
-- default role (see the README):
--   mariadb beleza < db/bay-grants.sql
-- Running it again makes the role's rights exactly these once more: it first
-- takes away whatever the role held, in any database, and keeps the accounts
-- that have the role.

-- Loading rules, as in schema.sql: one statement per group of lines, the
-- group ending with a line that ends in a semicolon; comments only as whole
-- lines starting with two dashes and a blank.

-- Where a statement reads whole rows (select *), the role reads the whole
-- table; elsewhere it reads the columns the statements name, in their select
-- lists, joins and conditions alike. An update needs to read the columns its
-- conditions and its new values read.

-- First what the terminal adds on every connect when it is missing (see
-- platform/data/ConnectionSetup.cpp), with the same definitions: a bay's
-- account may not alter or create tables, so its terminal cannot add them
-- itself.
ALTER TABLE cadfunc ADD COLUMN IF NOT EXISTS CodBox int default 0;

ALTER TABLE problemaitens ADD COLUMN IF NOT EXISTS CodBox int default 0;

ALTER TABLE pedido ADD COLUMN IF NOT EXISTS Sequencia int default 0;

CREATE TABLE IF NOT EXISTS mecavant_finishclaim (numped bigint not null,
  claims int not null default 0, primary key (numped)) engine=InnoDB;

CREATE TABLE IF NOT EXISTS mecavant_timelog (id bigint not null auto_increment,
  numped bigint not null, codproblema int not null, codusur int not null,
  usuario varchar(30) not null default '', codbox int not null default 0,
  inicio datetime not null, fim datetime null, motivo varchar(16) null,
  observacao varchar(60) null, acao bigint null,
  aberto_problema int generated always as (if(fim is null, codproblema, null)) stored,
  aberto_usuario int generated always as (if(fim is null, codusur, null)) stored,
  primary key (id), unique key mecavant_timelog_aberto_problema (aberto_problema),
  unique key mecavant_timelog_aberto_usuario (aberto_usuario),
  key mecavant_timelog_problema (codproblema), key mecavant_timelog_inicio (inicio),
  key mecavant_timelog_acao (acao)) engine=InnoDB;

-- The login's check of a password, so that a bay's account never reads one:
-- whether the user's row holds that password, compared by the column's
-- collation as the other programs compare it, except that blanks at the end
-- count. It runs with its creator's rights (run this file as the server's
-- administrator), and answers for one user row, by its key.
CREATE OR REPLACE FUNCTION mecavant_password_matches(p_user TYPE OF cadusuario.codusur,
    p_password TYPE OF cadusuario.senha)
  RETURNS boolean READS SQL DATA SQL SECURITY DEFINER
  RETURN EXISTS (SELECT 1 FROM cadusuario WHERE codusur = p_user AND CONCAT(senha, '|') = CONCAT(p_password, '|'));

-- A request withdrawn from the stock counter: deleted only while it is
-- pending, with its creator's rights, so that a bay's account deletes no
-- request the counter has decided on.
CREATE OR REPLACE PROCEDURE mecavant_withdraw_request(p_request TYPE OF solicitacaoitens.codsolicitacao)
  MODIFIES SQL DATA SQL SECURITY DEFINER
  DELETE FROM solicitacaoitens WHERE codsolicitacao = p_request AND status = 'P';

CREATE ROLE IF NOT EXISTS mecavant_bay;

REVOKE ALL PRIVILEGES, GRANT OPTION FROM mecavant_bay;

-- The login: the user (every column but the password, which the function
-- above checks) and his profile (select *), his employee's bay, the bay and
-- its specialty, the company.
GRANT SELECT (codusur, login, nome, perfil, codcaixa, codfunc, status) ON cadusuario TO mecavant_bay;

GRANT EXECUTE ON FUNCTION mecavant_password_matches TO mecavant_bay;

GRANT SELECT ON cadperfil TO mecavant_bay;

GRANT SELECT (codfunc, nome, CodBox) ON cadfunc TO mecavant_bay;

GRANT SELECT (codbox, descricao, codespecialidade) ON cadbox TO mecavant_bay;

GRANT SELECT (codespecialidade, especialidade) ON cadespecialidade TO mecavant_bay;

GRANT SELECT (codempresa, fantasia, Apelido) ON cadempresa TO mecavant_bay;

-- The board's order list; the job closes the order of its last problem and
-- asks for the customer to be called.
GRANT SELECT (codcli, cliente) ON cadcliente TO mecavant_bay;

GRANT SELECT (numped, codcli, dtpedido, dtprevisao, dtfatura, status, tipopedido, tipoos, osgarantia, obsinterna,
    funcfechaos, funcreabreos, usuarioaguardaretirada, codusuarioaguadaretirarada, marca, modelo, placa, cor, ano,
    Sequencia),
  UPDATE (status, dtconclusaoos, usuarioaguardaretirada, codusuarioaguadaretirarada, codfuncfechaos, chamarcliente)
  ON pedido TO mecavant_bay;

-- The job's item list, the bay stamp on the items and their print flag.
GRANT SELECT (coditem, numped, codprod, qt, punit, ptabela, vldesc, vlliq, codfunc, codproblema, codbox, CodImpressora,
    impresso),
  UPDATE (codbox, impresso)
  ON pedidoitens TO mecavant_bay;

-- The board's problems (select *); a job's start and finish.
GRANT SELECT, UPDATE (status, codusur, usuario, dtinicio, hrinicio, CodBox, codusurFim, usuarioFim, dtfim, hrfim)
  ON problemaitens TO mecavant_bay;

-- The product lookup and search (select *).
GRANT SELECT ON cadprod TO mecavant_bay;

-- A problem's requests to the stock counter: listed, written, and withdrawn
-- while pending through the procedure above alone.
GRANT SELECT (codsolicitacao, dtsolicitacao, hrsolicitacao, codusur, usuario, codprod, qt, status, codproblema, codbox,
    codusurApv, usuarioApv, dtApv, hrApv),
  INSERT (dtsolicitacao, hrsolicitacao, codusur, usuario, codprod, qt, ptabela, status, numped, codproblema, codbox)
  ON solicitacaoitens TO mecavant_bay;

GRANT EXECUTE ON PROCEDURE mecavant_withdraw_request TO mecavant_bay;

-- The print queue of a started problem: emptied, filled, released.
GRANT SELECT (CodProblema), INSERT (numped, codprod, impressao, qtde, Box, CodProblema), UPDATE (impressao), DELETE
  ON imprimir TO mecavant_bay;

-- The finish's claim on its order: written the first time, counted up after
-- (insert ... on duplicate key update claims=claims+1). The server asks for
-- the right to update every column the insert names, the key too.
GRANT SELECT (claims), INSERT (numped, claims), UPDATE (numped, claims) ON mecavant_finishclaim TO mecavant_bay;

-- The time log: a stretch begins (an insert of its start from the values
-- given), ends (an update of its end, its reason, the person's note and the
-- action's token), or, for a problem started before the log existed, is
-- written whole as it ends (an insert from the problem's own start to now);
-- and is read whole, some reads locking the rows they read. The generated
-- columns follow the end by themselves: no right on them is needed. No
-- stretch is ever deleted.
GRANT SELECT, INSERT (numped, codproblema, codusur, usuario, codbox, inicio, fim, motivo, observacao, acao),
  UPDATE (fim, motivo, observacao, acao)
  ON mecavant_timelog TO mecavant_bay;
