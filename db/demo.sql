SET NAMES utf8mb4;
-- Demo workshop for the bay terminal: load after schema.sql into an empty
-- database. Dates are relative to the day of loading, so the board always
-- shows a current workday.

-- Logins (name / password):
--   MECANICO / 123       BOX 01 - MECÂNICA, works on OS 1001 and 1002
--   ELETRICISTA / 456    BOX 02 - ELÉTRICA, has started OS 1003 (paused)
--   FUNILEIRO / 654      BOX 03 - FUNILARIA, works on OS 1005
--   BLOQUEADO / 321      status N: refused, the program ends
--   SEMBOX / 111         employee without bay: refused
--   SEMESPEC / 789       bay without specialty: refused
--   ESTOQUE / estoque    stock counter clerk, no bay: refused

-- The board lists OS 1004, 1002, 1001, 1003 and 1005 (by Sequencia). The
-- other orders stay off it: 1006 concluded (R), 1007 status O, 1008 status P,
-- 1009 without status, 1010 invoiced, 1011 not a service order, 1012 a
-- quotation (tipopedido O), 1013 without customer row.

INSERT INTO cadempresa (codempresa, razaosocial, fantasia, Apelido, cnpj, cidade, uf, fone, email) VALUES
(1, 'SÃO JORGE COMÉRCIO E SERVIÇOS AUTOMOTIVOS LTDA', 'AUTO CENTER SÃO JORGE', 'SÃO JORGE', '12.345.678/0001-90', 'Campinas', 'SP', '(19) 3232-4455', 'oficina@autocentersaojorge.com.br');

INSERT INTO cadespecialidade (codespecialidade, especialidade) VALUES
(1, 'MECÂNICA'),
(2, 'ELÉTRICA'),
(3, 'FUNILARIA E PINTURA');

INSERT INTO cadbox (codbox, descricao, codespecialidade) VALUES
(1, 'BOX 01 - MECÂNICA', 1),
(2, 'BOX 02 - ELÉTRICA', 2),
(3, 'BOX 03 - FUNILARIA', 3),
(4, 'BOX 04 - LAVAGEM', NULL);

INSERT INTO cadfunc (codfunc, nome, funcao, CodBox) VALUES
(1, 'JOSÉ CARLOS DA SILVA', 'MECÂNICO', 1),
(2, 'ANTÔNIO PEREIRA SANTOS', 'ELETRICISTA', 2),
(3, 'MÁRCIO ROBERTO LIMA', 'MECÂNICO', 1),
(4, 'JOÃO VITOR ALVES', 'AJUDANTE', 0),
(5, 'FÁBIO GONÇALVES', 'LAVADOR', 4),
(6, 'SEBASTIÃO RIBEIRO', 'FUNILEIRO', 3),
(7, 'RENATA SOUZA MOREIRA', 'ALMOXARIFE', NULL);

INSERT INTO cadperfil (codperfil, descricao, mensagensfinanc, AlteraCompra, AlteraJuros, EstornaPedido, AlteraContrato, liberaseparacao, CancelaAbastecimento, CancelaSangria, RecebeTitPeloCaixa, AlteraPedidoPosFaturamento, ImpCaixa, LiberaPreco) VALUES
(1, 'ADMINISTRADOR', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S'),
(2, 'OFICINA', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N'),
(3, 'ESTOQUE', 'N', 'S', 'N', 'N', 'N', 'S', 'N', 'N', 'N', 'N', 'N', 'S');

INSERT INTO cadusuario (codusur, login, senha, nome, perfil, codcaixa, codfunc, status) VALUES
(1, 'MECANICO', '123', 'JOSÉ CARLOS DA SILVA', 2, 0, 1, 'S'),
(2, 'ELETRICISTA', '456', 'ANTÔNIO PEREIRA SANTOS', 2, 0, 2, 'S'),
(3, 'BLOQUEADO', '321', 'MÁRCIO ROBERTO LIMA', 2, 0, 3, 'N'),
(4, 'SEMBOX', '111', 'JOÃO VITOR ALVES', 2, 0, 4, 'S'),
(5, 'SEMESPEC', '789', 'FÁBIO GONÇALVES', 2, 0, 5, 'S'),
(6, 'FUNILEIRO', '654', 'SEBASTIÃO RIBEIRO', 2, 0, 6, 'S'),
(7, 'ESTOQUE', 'estoque', 'RENATA SOUZA MOREIRA', 3, 1, 7, 'S');

INSERT INTO cadcliente (codcli, cliente, cpfcnpj, fone, cidade, uf) VALUES
(1, 'MARIA APARECIDA DOS SANTOS', '123.456.789-09', '(19) 99876-1234', 'Campinas', 'SP'),
(2, 'JOÃO BATISTA FERREIRA', '987.654.321-00', '(19) 99123-4567', 'Valinhos', 'SP'),
(3, 'TRANSPORTADORA RIO VERDE LTDA', '23.456.789/0001-12', '(19) 3241-8800', 'Campinas', 'SP'),
(4, 'ANA PAULA RODRIGUES', '321.654.987-11', '(19) 98765-4321', 'Sumaré', 'SP'),
(5, 'CARLOS EDUARDO MACHADO', '456.789.123-22', '(19) 99654-7788', 'Hortolândia', 'SP'),
(6, 'LUCIANA GOMES DE ARAÚJO', '654.321.098-33', '(19) 99432-1100', 'Campinas', 'SP'),
(7, 'PADARIA PÃO DOURADO LTDA ME', '34.567.890/0001-23', '(19) 3255-6070', 'Paulínia', 'SP'),
(8, 'ROBERTO CAMARGO NETO', '789.012.345-44', '(19) 99211-3344', 'Indaiatuba', 'SP');

INSERT INTO cadprod (codprod, descricao, referencia, codfabricante, ean13, und, qtestoque, punit, revenda, excluido, dtultvenda, pcusto, vlmenorpreco, percomis, TipoFracionamento, codsecao) VALUES
(1, 'ÓLEO MOTOR 5W30 SINTÉTICO 1L', 'OL5W30', 'SELENIA 5W30', '7891234500011', 'LT', 48, 54.90, 'S', 'N', CURDATE() - INTERVAL 1 DAY, 32.00, 49.90, 2, 'INTEIRO', 1),
(2, 'FILTRO DE ÓLEO PSL55', 'PSL55', 'TECFIL PSL55', '7891234500028', 'UN', 12, 32.50, 'S', 'N', CURDATE() - INTERVAL 1 DAY, 17.80, 29.90, 2, 'INTEIRO', 1),
(3, 'PASTILHA DE FREIO DIANTEIRA GOL/PALIO', 'PD1234', 'COBREQ N-1234', '7891234500035', 'JG', 6, 129.90, 'S', 'N', CURDATE() - INTERVAL 8 DAY, 71.00, 119.90, 2, 'INTEIRO', 2),
(4, 'AMORTECEDOR DIANTEIRO GOL G5', 'AM-GOLG5', 'COFAP GP32990', '7891234500042', 'UN', 2, 389.00, 'S', 'N', CURDATE(), 231.00, 359.00, 2, 'INTEIRO', 2),
(5, 'BIELETA DIANTEIRA GOL G5', 'BL-GOLG5', 'NAKATA N-6021', '7891234500059', 'UN', 0, 58.00, 'S', 'N', CURDATE() - INTERVAL 30 DAY, 29.50, 52.00, 2, 'INTEIRO', 2),
(6, 'LÂMPADA H4 12V 60/55W', 'H4-12V', 'PHILIPS 12342', '7891234500066', 'UN', 20, 24.90, 'S', 'N', CURDATE() - INTERVAL 3 DAY, 11.20, 21.90, 2, 'INTEIRO', 3),
(7, 'ALTERNADOR 90A RECONDICIONADO', 'ALT90A', 'BOSCH 0986041500', '7891234500073', 'UN', 0, 780.00, 'S', 'N', CURDATE() - INTERVAL 60 DAY, 455.00, 720.00, 3, 'INTEIRO', 3),
(8, 'FLUIDO DE FREIO DOT 4 500ML', 'DOT4-500', 'VARGA DOT4', '7891234500080', 'UN', 15, 29.90, 'S', 'N', CURDATE() - INTERVAL 2 DAY, 14.60, 26.90, 2, 'INTEIRO', 2),
(9, 'ADITIVO PARA RADIADOR CONCENTRADO 1L', 'ADT-1L', 'PARAFLU 1L', '7891234500097', 'LT', 10, 27.50, 'S', 'N', CURDATE() - INTERVAL 2 DAY, 13.90, 24.90, 2, 'INTEIRO', 1),
(10, 'CORREIA DENTADA GOL 1.0 8V', 'CD-GOL8V', 'GATES 5502XS', '7891234500103', 'UN', 3, 145.00, 'S', 'N', CURDATE() - INTERVAL 3 DAY, 82.00, 135.00, 2, 'INTEIRO', 1),
(11, 'TINTA PU PRATA SIRIUS 900ML', 'PU-SIRIUS', 'LAZZURIL 7081', '7891234500110', 'LT', 2.5, 189.00, 'S', 'N', CURDATE() - INTERVAL 1 DAY, 112.00, 175.00, 2, 'FRACIONADO', 4),
(12, 'GÁS REFRIGERANTE R134A 750G', 'R134A', 'DUPONT R134A', '7891234500127', 'UN', 4, 95.00, 'S', 'N', CURDATE() - INTERVAL 15 DAY, 52.00, 89.00, 2, 'INTEIRO', 3),
(13, 'VELA DE IGNIÇÃO BKR6E', 'BKR6E', 'NGK BKR6E', '7891234500134', 'UN', 16, 22.00, 'S', 'N', CURDATE() - INTERVAL 5 DAY, 10.40, 19.90, 2, 'INTEIRO', 1),
(14, 'FILTRO DE AR CORSA 96/02 (FORA DE LINHA)', 'FA-CORSA', 'MANN C2433', '7891234500141', 'UN', 3, 28.00, 'S', 'S', CURDATE() - INTERVAL 400 DAY, 12.00, 25.00, 2, 'INTEIRO', 1),
(20, 'MÃO DE OBRA - TROCA DE ÓLEO E FILTRO', 'MO-OLEO', NULL, NULL, 'SV', 0, 60.00, 'N', 'N', CURDATE() - INTERVAL 1 DAY, 0, 60.00, 10, NULL, 9),
(21, 'MÃO DE OBRA - SUSPENSÃO DIANTEIRA', 'MO-SUSP', NULL, NULL, 'SV', 0, 180.00, 'N', 'N', CURDATE() - INTERVAL 4 DAY, 0, 180.00, 10, NULL, 9),
(22, 'DIAGNÓSTICO ELETRÔNICO COM SCANNER', 'MO-SCAN', NULL, NULL, 'SV', 0, 120.00, 'N', 'N', CURDATE() - INTERVAL 2 DAY, 0, 100.00, 10, NULL, 9),
(23, 'MÃO DE OBRA - FREIOS DIANTEIROS', 'MO-FREIO', NULL, NULL, 'SV', 0, 90.00, 'N', 'N', CURDATE() - INTERVAL 8 DAY, 0, 90.00, 10, NULL, 9),
(24, 'REPARO ELÉTRICO - ALTERNADOR E PARTIDA', 'MO-ELET', NULL, NULL, 'SV', 0, 150.00, 'N', 'N', CURDATE() - INTERVAL 60 DAY, 0, 150.00, 10, NULL, 9),
(25, 'FUNILARIA - REPARO DE PORTA', 'MO-FUNIL', NULL, NULL, 'SV', 0, 350.00, 'N', 'N', CURDATE() - INTERVAL 20 DAY, 0, 300.00, 10, NULL, 9),
(26, 'PINTURA - PEÇA AVULSA', 'MO-PINT', NULL, NULL, 'SV', 0, 280.00, 'N', 'N', CURDATE() - INTERVAL 1 DAY, 0, 250.00, 10, NULL, 9),
(27, 'HIGIENIZAÇÃO DO AR-CONDICIONADO', 'MO-HIGAR', NULL, NULL, 'SV', 0, 110.00, 'N', 'N', CURDATE() - INTERVAL 10 DAY, 0, 110.00, 10, NULL, 9),
(28, 'MÃO DE OBRA - TROCA DE CORREIA DENTADA', 'MO-CORR', NULL, NULL, 'SV', 0, 220.00, 'N', 'N', CURDATE() - INTERVAL 3 DAY, 0, 200.00, 10, NULL, 9),
(29, 'LAVAGEM DE MOTOR (DESATIVADO)', 'MO-LAVM', NULL, NULL, 'SV', 0, 45.00, 'N', 'S', CURDATE() - INTERVAL 200 DAY, 0, 45.00, 10, NULL, 9);

INSERT INTO pedido (numped, codcli, dtpedido, hrpedido, dtprevisao, hrprevisao, dtfatura, status, tipopedido, tipoos, osgarantia, obsinterna, funcfechaos, funcreabreos, usuarioaguardaretirada, codusuarioaguadaretirarada, marca, modelo, placa, cor, ano, chassi, km, responsavel, dtconclusaoos, codfuncfechaos, chamarcliente, Sequencia) VALUES
(1001, 1, CURDATE() - INTERVAL 1 DAY, '07:40:00', CURDATE() + INTERVAL 1 DAY, '17:00:00', NULL, 'A', 'N', 'S', 'N', 'Cliente pediu orçamento antes de trocar a bieleta.', NULL, NULL, NULL, NULL, 'VW', 'GOL 1.0 G5', 'ABC-1234', 'PRATA', 2012, '9BWAA05U4CP012345', 98450, 'MARIA APARECIDA', NULL, NULL, FALSE, 2),
(1002, 2, CURDATE(), '08:05:00', CURDATE(), '18:00:00', NULL, 'A', 'N', 'S', 'N', 'Cliente aguarda na recepção.', NULL, NULL, NULL, NULL, 'FIAT', 'PALIO FIRE 1.0', 'BRA2E19', 'BRANCO', 2014, '9BD17164LE5123456', 132700, 'JOÃO BATISTA', NULL, NULL, FALSE, 1),
(1003, 3, CURDATE() - INTERVAL 2 DAY, '14:10:00', CURDATE() + INTERVAL 1 DAY, '12:00:00', NULL, 'A', 'N', 'S', 'N', 'Veículo de frota: liberar somente com autorização do gestor.', NULL, NULL, NULL, NULL, 'MERCEDES-BENZ', 'SPRINTER 415 CDI', 'FRT-4J21', 'BRANCO', 2019, '8AC906633KE154321', 211300, 'SR. VALDIR (FROTA)', NULL, NULL, FALSE, 3),
(1004, 4, CURDATE(), '09:30:00', CURDATE() + INTERVAL 3 DAY, '17:30:00', NULL, 'A', 'N', 'S', 'S', 'Retorno em garantia: pintura da porta com bolhas.', CONCAT('MARCIO - ', DATE_FORMAT(CURDATE() - INTERVAL 20 DAY, '%d/%m/%Y'), ' - 16:20:11'), CONCAT('RENATA - ', DATE_FORMAT(CURDATE(), '%d/%m/%Y'), ' - 09:31:02'), NULL, NULL, 'CHEVROLET', 'ONIX LT 1.0 TURBO', 'QWE-7788', 'VERMELHO', 2021, '9BGEB48A0MG112233', 41200, 'ANA PAULA', NULL, NULL, FALSE, 0),
(1005, 5, CURDATE() - INTERVAL 1 DAY, '10:15:00', CURDATE() + INTERVAL 2 DAY, '17:00:00', NULL, 'A', 'N', 'S', 'N', 'Sinistro de granizo, acompanhar aprovação da seguradora.', NULL, NULL, NULL, NULL, 'HONDA', 'CIVIC EXL 2.0', 'HND-3C45', 'PRETO', 2018, '93HFC2630JZ200111', 67800, 'CARLOS EDUARDO', NULL, NULL, FALSE, 4),
(1006, 6, CURDATE() - INTERVAL 3 DAY, '08:00:00', CURDATE() - INTERVAL 1 DAY, '17:00:00', NULL, 'R', 'N', 'S', 'N', NULL, NULL, NULL, CONCAT('MECANICO - ', DATE_FORMAT(CURDATE() - INTERVAL 1 DAY, '%d/%m/%Y'), ' - 16:42:10'), 1, 'TOYOTA', 'COROLLA XEI 2.0', 'LUA-8F90', 'CINZA', 2020, '9BRBDWHE0L0101010', 58900, 'LUCIANA', CURDATE() - INTERVAL 1 DAY, 1, TRUE, 0),
(1007, 7, CURDATE(), '10:40:00', CURDATE() + INTERVAL 2 DAY, '17:00:00', NULL, 'O', 'N', 'S', 'N', 'Aguardando aprovação do orçamento.', NULL, NULL, NULL, NULL, 'RENAULT', 'KWID ZEN 1.0', 'PAO-1B23', 'BRANCO', 2022, '93YRBB003NJ445566', 23100, 'SR. ANTÔNIO', NULL, NULL, FALSE, 0),
(1008, 8, CURDATE() - INTERVAL 4 DAY, '15:20:00', CURDATE() - INTERVAL 2 DAY, '17:00:00', NULL, 'P', 'N', 'S', 'N', 'Parado aguardando peça do fornecedor.', NULL, NULL, NULL, NULL, 'FORD', 'KA SE 1.5', 'GHI-5566', 'AZUL', 2017, '9BFZH55L0H8778899', 88400, 'ROBERTO', NULL, NULL, FALSE, 0),
(1009, 1, CURDATE(), '11:05:00', CURDATE() + INTERVAL 1 DAY, '17:00:00', NULL, NULL, 'N', 'S', 'N', 'OS em digitação na recepção.', NULL, NULL, NULL, NULL, 'HYUNDAI', 'HB20 COMFORT 1.0', 'JKL-9900', 'PRATA', 2016, '9BHBG51CAGP334455', 102300, 'MARIA APARECIDA', NULL, NULL, FALSE, 0),
(1010, 2, CURDATE() - INTERVAL 5 DAY, '09:00:00', CURDATE() - INTERVAL 3 DAY, '17:00:00', CURDATE() - INTERVAL 1 DAY, 'A', 'N', 'S', 'N', 'Faturada antes do término a pedido do cliente.', NULL, NULL, NULL, NULL, 'VW', 'SAVEIRO CROSS 1.6', 'MNO-3344', 'VERMELHO', 2015, '9BWKB45U6FP667788', 140500, 'JOÃO BATISTA', NULL, NULL, FALSE, 0),
(1011, 7, CURDATE(), '13:30:00', CURDATE() + INTERVAL 5 DAY, '17:00:00', NULL, 'A', 'N', 'N', 'N', 'Venda de acessórios com instalação.', NULL, NULL, NULL, NULL, 'FIAT', 'FIORINO 1.4', 'PQR-2211', 'BRANCO', 2020, '9BD2651MHL9990011', 76500, 'SR. ANTÔNIO', NULL, NULL, FALSE, 0),
(1012, 4, CURDATE(), '14:00:00', CURDATE() + INTERVAL 7 DAY, '17:00:00', NULL, 'A', 'O', 'S', 'N', 'Orçamento de pintura completa.', NULL, NULL, NULL, NULL, 'JEEP', 'RENEGADE SPORT 1.8', 'STU-6677', 'VERDE', 2019, '988611155KK223344', 54300, 'ANA PAULA', NULL, NULL, FALSE, 0),
(1013, 99, CURDATE() - INTERVAL 1 DAY, '16:45:00', CURDATE() + INTERVAL 1 DAY, '17:00:00', NULL, 'A', 'N', 'S', 'N', 'Cliente ainda não cadastrado.', NULL, NULL, NULL, NULL, 'CITROEN', 'C3 TENDANCE 1.6', 'VWX-1122', 'CINZA', 2013, '935SLNFN8DB556677', 121900, NULL, NULL, NULL, FALSE, 0);

INSERT INTO problemaitens (codproblema, numped, descricao, codespecialidade, status, codusur, usuario, dtinicio, hrinicio, codusurFim, usuarioFim, dtfim, hrfim, CodBox) VALUES
(1, 1001, 'Barulho na suspensão dianteira ao passar em lombadas, principalmente do lado direito.', 1, 'M', 1, 'MECANICO', CURDATE(), '08:15:00', NULL, NULL, NULL, NULL, 1),
(2, 1001, 'Luz da injeção acesa no painel e marcha lenta irregular com o motor frio.', 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
(3, 1001, 'Revisão preventiva: troca de óleo e filtro de óleo.', 1, 'F', 1, 'MECANICO', CURDATE() - INTERVAL 1 DAY, '08:30:00', 1, 'MECANICO', CURDATE() - INTERVAL 1 DAY, '10:05:00', 1),
(4, 1002, 'Chiado ao frear e pedal de freio baixo. Cliente informa que as pastilhas não são trocadas há dois anos.', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
(5, 1003, 'Luz da bateria acende com o motor ligado, alternador não está carregando.', 2, 'M', 2, 'ELETRICISTA', CURDATE() - INTERVAL 1 DAY, '13:40:00', NULL, NULL, NULL, NULL, 2),
(6, 1003, 'Temperatura do motor subindo em subida com carga. Verificar arrefecimento e trocar o líquido.', 1, 'F', 2, 'ELETRICISTA', CURDATE() - INTERVAL 2 DAY, '15:00:00', 2, 'ELETRICISTA', CURDATE() - INTERVAL 2 DAY, '17:20:00', 2),
(7, 1004, 'Bolhas na pintura da porta traseira direita e risco no para-choque traseiro.', 3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
(8, 1005, 'Amassados de granizo no capô e no teto, retoque de pintura no capô.', 3, 'M', 6, 'FUNILEIRO', CURDATE(), '07:50:00', NULL, NULL, NULL, NULL, 3),
(9, 1005, 'Ar-condicionado não gela. Verificar carga de gás e fazer higienização.', 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
(10, 1006, 'Troca preventiva da correia dentada e do tensor.', 1, 'F', 1, 'MECANICO', CURDATE() - INTERVAL 1 DAY, '08:10:00', 1, 'MECANICO', CURDATE() - INTERVAL 1 DAY, '16:40:00', 1),
(11, 1007, 'Barulho no câmbio ao engatar a marcha à ré.', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
(12, 1008, 'Vazamento de óleo no cárter, gotejando na garagem.', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
(13, 1009, 'Farol esquerdo queimado e lanterna traseira com mau contato.', 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
(14, 1010, 'Falha na partida a frio, verificar bicos injetores.', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
(15, 1011, 'Instalação de engate de reboque e tomada elétrica.', 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
(16, 1012, 'Pintura completa do veículo na cor original.', 3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
(17, 1013, 'Embreagem patinando em subidas.', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0);

INSERT INTO pedidoitens (coditem, numped, codprod, qt, punit, ptabela, vldesc, vlliq, codfunc, codproblema, codbox, CodImpressora, impresso) VALUES
(1, 1001, 4, 2, 369.55, 389.00, 38.90, 739.10, 1, 1, 1, 1, 'S'),
(2, 1001, 5, 2, 58.00, 58.00, 0, 116.00, NULL, 1, 1, NULL, 'N'),
(3, 1001, 21, 1, 180.00, 180.00, 0, 180.00, 1, 1, 1, 1, 'S'),
(4, 1001, 22, 1, 120.00, 120.00, 0, 120.00, 0, 2, NULL, NULL, 'N'),
(5, 1001, 13, 4, 22.00, 22.00, 0, 88.00, NULL, 2, NULL, NULL, 'N'),
(6, 1001, 1, 4, 54.90, 54.90, 0, 219.60, 1, 3, 1, 1, 'S'),
(7, 1001, 2, 1, 32.50, 32.50, 0, 32.50, 1, 3, 1, 1, 'S'),
(8, 1001, 20, 1, 60.00, 60.00, 0, 60.00, 1, 3, 1, 1, 'S'),
(9, 1002, 3, 1, 123.40, 129.90, 6.50, 123.40, 0, 4, NULL, NULL, 'N'),
(10, 1002, 8, 1, 29.90, 29.90, 0, 29.90, NULL, 4, NULL, NULL, 'N'),
(11, 1002, 23, 1, 90.00, 90.00, 0, 90.00, 1, 4, NULL, NULL, 'N'),
(12, 1003, 7, 1, 780.00, 780.00, 0, 780.00, 2, 5, 2, 2, 'S'),
(13, 1003, 24, 1, 150.00, 150.00, 0, 150.00, 2, 5, 2, 2, 'S'),
(14, 1003, 6, 2, 24.90, 24.90, 0, 49.80, 0, 5, 2, NULL, 'N'),
(15, 1003, 9, 2, 27.50, 27.50, 0, 55.00, 2, 6, 2, 2, 'S'),
(16, 1005, 11, 0.9, 189.00, 189.00, 0, 170.10, 6, 8, 3, 3, 'S'),
(17, 1005, 26, 1, 280.00, 280.00, 0, 280.00, 6, 8, 3, 3, 'S'),
(18, 1005, 12, 1, 95.00, 95.00, 0, 95.00, NULL, 9, NULL, NULL, 'N'),
(19, 1005, 27, 1, 99.00, 110.00, 11.00, 99.00, 0, 9, NULL, NULL, 'N'),
(20, 1006, 10, 1, 145.00, 145.00, 0, 145.00, 1, 10, 1, 1, 'S'),
(21, 1006, 28, 1, 220.00, 220.00, 0, 220.00, 1, 10, 1, 1, 'S'),
(22, 1007, 22, 1, 120.00, 120.00, 0, 120.00, 0, 11, NULL, NULL, 'N'),
(23, 1008, 1, 1, 54.90, 54.90, 0, 54.90, 0, 12, NULL, NULL, 'N'),
(24, 1009, 6, 1, 24.90, 24.90, 0, 24.90, 0, 13, NULL, NULL, 'N'),
(25, 1010, 22, 1, 120.00, 120.00, 0, 120.00, 0, 14, NULL, NULL, 'N'),
(26, 1012, 26, 12, 250.00, 280.00, 360.00, 3000.00, 0, 16, NULL, NULL, 'N'),
(27, 1013, 23, 1, 90.00, 90.00, 0, 90.00, 0, 17, NULL, NULL, 'N');

INSERT INTO imprimir (numped, codprod, impressao, qtde, Box, CodProblema) VALUES
(1001, 1, 'N', 4, 'BOX 01 - MECANICA', 3),
(1001, 2, 'N', 1, 'BOX 01 - MECANICA', 3),
(1001, 20, 'N', 1, 'BOX 01 - MECANICA', 3),
(1001, 4, 'N', 2, 'BOX 01 - MECANICA', 1),
(1001, 21, 'N', 1, 'BOX 01 - MECANICA', 1),
(1003, 9, 'N', 2, 'BOX 02 - ELETRICA', 6),
(1003, 7, 'N', 1, 'BOX 02 - ELETRICA', 5),
(1003, 24, 'N', 1, 'BOX 02 - ELETRICA', 5),
(1005, 11, 'N', 0.9, 'BOX 03 - FUNILARIA', 8),
(1005, 26, 'N', 1, 'BOX 03 - FUNILARIA', 8),
(1006, 10, 'N', 1, 'BOX 01 - MECANICA', 10),
(1006, 28, 'N', 1, 'BOX 01 - MECANICA', 10);

INSERT INTO solicitacaoitens (codsolicitacao, dtsolicitacao, hrsolicitacao, codusur, usuario, codprod, qt, ptabela, status, numped, codproblema, codbox, codusurApv, usuarioApv, dtApv, hrApv) VALUES
(1, CURDATE(), '08:20:00', 1, 'MECANICO', 4, 2, 389.00, 'A', 1001, 1, 1, 7, 'ESTOQUE', CURDATE(), '08:35:00'),
(2, CURDATE(), '08:22:00', 1, 'MECANICO', 14, 1, 28.00, 'R', 1001, 1, 1, 7, 'ESTOQUE', CURDATE(), '08:40:00'),
(3, CURDATE(), '09:02:00', 1, 'MECANICO', 5, 2, 58.00, 'P', 1001, 1, 1, NULL, NULL, NULL, NULL),
(4, CURDATE() - INTERVAL 1 DAY, '13:55:00', 2, 'ELETRICISTA', 7, 1, 780.00, 'A', 1003, 5, 2, 7, 'ESTOQUE', CURDATE() - INTERVAL 1 DAY, '14:10:00'),
(5, CURDATE(), '08:45:00', 2, 'ELETRICISTA', 6, 2, 24.90, 'P', 1003, 5, 2, NULL, NULL, NULL, NULL),
(6, CURDATE(), '08:05:00', 6, 'FUNILEIRO', 11, 1, 189.00, 'A', 1005, 8, 3, 7, 'ESTOQUE', CURDATE(), '08:12:00');

-- The time log. Problem 5 (OS 1003) is paused, waiting for parts: its first
-- stretch ended with the shift yesterday, its second this morning. Problem 8
-- (OS 1005) runs since its start. Problem 6 (OS 1003) was finished after a
-- stop to wait for the fleet manager. Problems 1, 3 and 10 have no rows, as
-- problems started before the log existed: each counts as one stretch from
-- its start (to its finish).
INSERT INTO mecavant_timelog (numped, codproblema, codusur, usuario, codbox, inicio, fim, motivo, observacao, acao) VALUES
(1003, 6, 2, 'ELETRICISTA', 2, TIMESTAMP(CURDATE() - INTERVAL 2 DAY, '15:00:00'), TIMESTAMP(CURDATE() - INTERVAL 2 DAY, '15:35:00'), 'OUTRO', 'Aguardando o gestor da frota autorizar', NULL),
(1003, 6, 2, 'ELETRICISTA', 2, TIMESTAMP(CURDATE() - INTERVAL 2 DAY, '16:05:00'), TIMESTAMP(CURDATE() - INTERVAL 2 DAY, '17:20:00'), 'FINALIZADO', NULL, NULL),
(1003, 5, 2, 'ELETRICISTA', 2, TIMESTAMP(CURDATE() - INTERVAL 1 DAY, '13:40:00'), TIMESTAMP(CURDATE() - INTERVAL 1 DAY, '17:30:00'), 'TURNO', NULL, NULL),
(1003, 5, 2, 'ELETRICISTA', 2, TIMESTAMP(CURDATE(), '07:40:00'), TIMESTAMP(CURDATE(), '08:50:00'), 'PECAS', NULL, NULL),
(1005, 8, 6, 'FUNILEIRO', 3, TIMESTAMP(CURDATE(), '07:50:00'), NULL, NULL, NULL, NULL);
