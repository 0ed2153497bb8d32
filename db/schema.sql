SET NAMES utf8mb4;
-- Workshop database of the Mecavant bay terminal: the tables and columns the
-- terminal reads and writes, with the keys and indexes the rest of the
-- workshop system keeps on them.

-- Loading rules, kept by every line of this file:
--   - one statement per group of lines, the group ending with a line that
--     ends in a semicolon, and no other line ends in one
--   - comments only as whole lines starting with two dashes and a blank
--   - no CREATE DATABASE and no USE: the loader chooses the database
--   - table names in lower case, exactly as the statements name them
--     (servers with case-sensitive table names are supported)

-- No foreign keys: other programs write these tables in their own order, and
-- the terminal copes with dangling codes (an order without customer, an item
-- whose employee is gone, a bay missing from cadbox).

-- Three columns are added by the terminal on every connect when missing:
-- cadfunc.CodBox, problemaitens.CodBox and pedido.Sequencia. They are part of
-- the schema here with the same type and default, so demo data can fill them.
-- The terminal's own tables mecavant_finishclaim and mecavant_timelog are
-- created on every connect when missing; they are here with the same
-- definitions.

-- Users and profiles. The login reads the join of the two with select *, so
-- no column name may appear in both tables (status, login and codfunc live
-- only in cadusuario). login is not unique: when several rows match, the
-- first one is used.
CREATE TABLE cadusuario (
  codusur INT NOT NULL,
  login VARCHAR(20) NOT NULL,
  senha VARCHAR(20) NOT NULL DEFAULT '',
  nome VARCHAR(60) NULL,
  perfil INT NULL,
  codcaixa INT NULL,
  codfunc INT NULL,
  status CHAR(1) NULL,
  PRIMARY KEY (codusur),
  KEY idx_cadusuario_login (login),
  KEY idx_cadusuario_perfil (perfil)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE cadperfil (
  codperfil INT NOT NULL,
  descricao VARCHAR(40) NULL,
  mensagensfinanc CHAR(1) NULL DEFAULT 'N',
  AlteraCompra CHAR(1) NULL DEFAULT 'N',
  AlteraJuros CHAR(1) NULL DEFAULT 'N',
  EstornaPedido CHAR(1) NULL DEFAULT 'N',
  AlteraContrato CHAR(1) NULL DEFAULT 'N',
  liberaseparacao CHAR(1) NULL DEFAULT 'N',
  CancelaAbastecimento CHAR(1) NULL DEFAULT 'N',
  CancelaSangria CHAR(1) NULL DEFAULT 'N',
  RecebeTitPeloCaixa CHAR(1) NULL DEFAULT 'N',
  AlteraPedidoPosFaturamento CHAR(1) NULL DEFAULT 'N',
  ImpCaixa CHAR(1) NULL DEFAULT 'N',
  LiberaPreco CHAR(1) NULL DEFAULT 'N',
  PRIMARY KEY (codperfil)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Employees, bays and specialties. CodBox 0 or NULL: the employee has no bay.
-- A bay without specialty has codespecialidade NULL.
CREATE TABLE cadfunc (
  codfunc INT NOT NULL,
  nome VARCHAR(50) NULL,
  funcao VARCHAR(30) NULL,
  CodBox INT DEFAULT 0,
  PRIMARY KEY (codfunc)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE cadbox (
  codbox INT NOT NULL,
  descricao VARCHAR(40) NULL,
  codespecialidade INT NULL,
  PRIMARY KEY (codbox),
  KEY idx_cadbox_especialidade (codespecialidade)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE cadespecialidade (
  codespecialidade INT NOT NULL,
  especialidade VARCHAR(40) NULL,
  PRIMARY KEY (codespecialidade)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE cadempresa (
  codempresa INT NOT NULL,
  razaosocial VARCHAR(100) NULL,
  fantasia VARCHAR(60) NULL,
  Apelido VARCHAR(30) NULL,
  cnpj VARCHAR(18) NULL,
  cidade VARCHAR(60) NULL,
  uf CHAR(2) NULL,
  fone VARCHAR(20) NULL,
  email VARCHAR(80) NULL,
  PRIMARY KEY (codempresa)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE cadcliente (
  codcli BIGINT NOT NULL,
  cliente VARCHAR(150) NULL,
  cpfcnpj VARCHAR(18) NULL,
  fone VARCHAR(20) NULL,
  cidade VARCHAR(60) NULL,
  uf CHAR(2) NULL,
  PRIMARY KEY (codcli),
  KEY idx_cadcliente_cliente (cliente)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Service orders. status: NULL, O, P and R keep an order off the service
-- board (R = repair concluded, awaiting pickup). tipoos S = service order,
-- tipopedido O = quotation. Sequencia orders the board.
CREATE TABLE pedido (
  numped BIGINT NOT NULL,
  codcli BIGINT NULL,
  dtpedido DATE NULL,
  hrpedido TIME NULL,
  dtprevisao DATE NULL,
  hrprevisao TIME NULL,
  dtfatura DATE NULL,
  status CHAR(1) NULL,
  tipopedido CHAR(1) NULL,
  tipoos CHAR(1) NULL,
  osgarantia CHAR(1) NULL DEFAULT 'N',
  obsinterna TEXT NULL,
  funcfechaos VARCHAR(100) NULL,
  funcreabreos VARCHAR(100) NULL,
  usuarioaguardaretirada VARCHAR(100) NULL,
  codusuarioaguadaretirarada INT NULL,
  marca VARCHAR(20) NULL,
  modelo VARCHAR(30) NULL,
  placa VARCHAR(20) NULL,
  cor VARCHAR(20) NULL,
  ano INT NULL,
  chassi VARCHAR(30) NULL,
  km INT NULL,
  responsavel VARCHAR(60) NULL,
  dtconclusaoos DATE NULL,
  codfuncfechaos INT NULL,
  chamarcliente BOOLEAN NOT NULL DEFAULT FALSE,
  Sequencia INT DEFAULT 0,
  PRIMARY KEY (numped),
  KEY idx_pedido_status (status),
  KEY idx_pedido_codcli (codcli),
  KEY idx_pedido_dtpedido (dtpedido),
  KEY idx_pedido_dtfatura (dtfatura),
  KEY idx_pedido_placa (placa)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Items of an order. codfunc 0 or NULL: no employee. impresso N = not yet
-- sent to the print queue, S = sent.
CREATE TABLE pedidoitens (
  coditem BIGINT NOT NULL AUTO_INCREMENT,
  numped BIGINT NULL,
  codprod INT NULL,
  qt DOUBLE NULL DEFAULT 0,
  punit DOUBLE NULL DEFAULT 0,
  ptabela DOUBLE NULL DEFAULT 0,
  vldesc DOUBLE NULL DEFAULT 0,
  vlliq DOUBLE NULL DEFAULT 0,
  codfunc BIGINT NULL,
  codproblema INT NULL,
  codbox INT NULL,
  CodImpressora INT NULL,
  impresso CHAR(1) NULL DEFAULT 'N',
  PRIMARY KEY (coditem),
  KEY idx_pedidoitens_numped (numped),
  KEY idx_pedidoitens_codproblema (codproblema),
  KEY idx_pedidoitens_codprod (codprod),
  KEY idx_pedidoitens_codfunc (codfunc)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Problems of an order. dtfim NULL: still open. status M = started,
-- F = finished. CodBox 0 or NULL: no bay has taken the problem.
-- idx_problemaitens_open holds what every board refresh reads of the open
-- problems (their orders, codes and bays): the refresh reads them from the
-- index alone, without a visit to each problem's row. Within an order the
-- codes come before the bay, so that an order's open problems keep their
-- order by code when read through it, as the board lists them.
CREATE TABLE problemaitens (
  codproblema INT NOT NULL AUTO_INCREMENT,
  numped BIGINT NULL,
  descricao TEXT NULL,
  codespecialidade INT NULL,
  status CHAR(1) NULL,
  codusur INT NULL,
  usuario VARCHAR(30) NULL,
  dtinicio DATE NULL,
  hrinicio TIME NULL,
  codusurFim INT NULL,
  usuarioFim VARCHAR(30) NULL,
  dtfim DATE NULL,
  hrfim TIME NULL,
  CodBox INT DEFAULT 0,
  PRIMARY KEY (codproblema),
  KEY idx_problemaitens_numped (numped),
  KEY idx_problemaitens_dtfim (dtfim),
  KEY idx_problemaitens_open (dtfim, numped, codproblema, CodBox),
  KEY idx_problemaitens_dtinicio (dtinicio)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Requests to the stock counter. status P = pending (written by the
-- terminal), A = approved, R = refused (both set by the stock counter, which
-- also fills the approval columns).
CREATE TABLE solicitacaoitens (
  codsolicitacao INT NOT NULL AUTO_INCREMENT,
  dtsolicitacao DATE NULL,
  hrsolicitacao TIME NULL,
  codusur INT NULL,
  usuario VARCHAR(30) NULL,
  codprod INT NULL,
  qt DOUBLE NULL DEFAULT 0,
  ptabela DOUBLE NULL DEFAULT 0,
  status CHAR(1) NULL,
  numped BIGINT NULL,
  codproblema INT NULL,
  codbox INT NULL,
  codusurApv INT NULL,
  usuarioApv VARCHAR(30) NULL,
  dtApv DATE NULL,
  hrApv TIME NULL,
  PRIMARY KEY (codsolicitacao),
  KEY idx_solicitacaoitens_codproblema (codproblema),
  KEY idx_solicitacaoitens_numped (numped),
  KEY idx_solicitacaoitens_status (status)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Catalogue of products (revenda S) and services (revenda N). excluido N =
-- active. The request window's product lookup needs every column up to
-- codsecao to exist.
CREATE TABLE cadprod (
  codprod INT NOT NULL AUTO_INCREMENT,
  descricao VARCHAR(100) NULL,
  referencia VARCHAR(20) NULL,
  codfabricante VARCHAR(25) NULL,
  ean13 VARCHAR(20) NULL,
  und VARCHAR(5) NULL,
  qtestoque DOUBLE NULL DEFAULT 0,
  punit DOUBLE NULL DEFAULT 0,
  revenda CHAR(1) NULL DEFAULT 'S',
  excluido CHAR(1) NULL DEFAULT 'N',
  dtultvenda DATE NULL,
  pcusto DOUBLE NULL DEFAULT 0,
  vlmenorpreco DOUBLE NULL DEFAULT 0,
  percomis DOUBLE NULL DEFAULT 0,
  TipoFracionamento VARCHAR(10) NULL,
  PerComissExt DOUBLE NULL DEFAULT 0,
  prconcorrente DOUBLE NULL DEFAULT 0,
  iss DOUBLE NULL DEFAULT 0,
  percipi DOUBLE NULL DEFAULT 0,
  perinss DOUBLE NULL DEFAULT 0,
  percsll DOUBLE NULL DEFAULT 0,
  perirpj DOUBLE NULL DEFAULT 0,
  percofins DOUBLE NULL DEFAULT 0,
  percdebpiscofins DOUBLE NULL DEFAULT 0,
  percustoop DOUBLE NULL DEFAULT 0,
  vlcustooperacional DOUBLE NULL DEFAULT 0,
  percdebicms DOUBLE NULL DEFAULT 0,
  vldebicms DOUBLE NULL DEFAULT 0,
  vlcomissao DOUBLE NULL DEFAULT 0,
  codfunc INT NULL,
  vlfixComissao DOUBLE NULL DEFAULT 0,
  codsecao INT NULL,
  PRIMARY KEY (codprod),
  KEY idx_cadprod_descricao (descricao),
  KEY idx_cadprod_referencia (referencia),
  KEY idx_cadprod_codfabricante (codfabricante),
  KEY idx_cadprod_ean13 (ean13),
  KEY idx_cadprod_excluido_revenda (excluido, revenda)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Print queue read by the printing program. impressao O = being written by
-- the terminal, N = complete and ready to print. Box holds the bay name with
-- accents folded.
CREATE TABLE imprimir (
  codimprimir INT NOT NULL AUTO_INCREMENT,
  numped BIGINT NULL,
  codprod INT NULL,
  impressao CHAR(1) NULL,
  qtde DOUBLE NULL DEFAULT 0,
  Box VARCHAR(40) NULL,
  CodProblema INT NULL,
  PRIMARY KEY (codimprimir),
  KEY idx_imprimir_codproblema (CodProblema),
  KEY idx_imprimir_impressao (impressao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The terminal's own: one row per order that a finish has claimed, changed by
-- every finish of the order (claims counts them) so that two finishes of one
-- order always change a common row, also through two nodes of a cluster. No
-- other program reads or writes it.
CREATE TABLE mecavant_finishclaim (
  numped BIGINT NOT NULL,
  claims INT NOT NULL DEFAULT 0,
  PRIMARY KEY (numped)
) ENGINE=InnoDB;

-- The terminal's own time log: one row per stretch of work on a problem, from
-- the server's clock. numped and codproblema name the order and the problem
-- (problemaitens' key), codusur and usuario the mechanic and his login, codbox
-- the bay. fim is NULL while the stretch runs; motivo says why it ended:
-- PECAS (waiting for parts or services), TURNO (end of the shift), INTERVALO
-- (a break), OUTRO_SERVICO (called to another job), OUTRO (another reason,
-- observacao holding the person's words), FINALIZADO (the repair's finish
-- ended it); NULL while it runs. acao is the token of the action that wrote
-- the row, by which the terminal tells after a lost commit whether it was
-- written. The generated columns hold the problem and the mechanic of a
-- running stretch only, so that their unique keys allow one running stretch
-- per problem and one per mechanic. A problem started before the log existed
-- has no rows: its time is one stretch from its dtinicio and hrinicio (to its
-- dtfim and hrfim once finished). No other program writes it.
CREATE TABLE mecavant_timelog (
  id BIGINT NOT NULL AUTO_INCREMENT,
  numped BIGINT NOT NULL,
  codproblema INT NOT NULL,
  codusur INT NOT NULL,
  usuario VARCHAR(30) NOT NULL DEFAULT '',
  codbox INT NOT NULL DEFAULT 0,
  inicio DATETIME NOT NULL,
  fim DATETIME NULL,
  motivo VARCHAR(16) NULL,
  observacao VARCHAR(60) NULL,
  acao BIGINT NULL,
  aberto_problema INT GENERATED ALWAYS AS (IF(fim IS NULL, codproblema, NULL)) STORED,
  aberto_usuario INT GENERATED ALWAYS AS (IF(fim IS NULL, codusur, NULL)) STORED,
  PRIMARY KEY (id),
  UNIQUE KEY mecavant_timelog_aberto_problema (aberto_problema),
  UNIQUE KEY mecavant_timelog_aberto_usuario (aberto_usuario),
  KEY mecavant_timelog_problema (codproblema),
  KEY mecavant_timelog_inicio (inicio),
  KEY mecavant_timelog_acao (acao)
) ENGINE=InnoDB;
