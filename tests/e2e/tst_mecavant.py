#!/usr/bin/env python3
"""The real program, end to end.

Runs a copy of the built mecavant executable, with sys.txt beside it and its
connection settings in the environment, on a virtual X display of its own
(Xvfb, no window manager) against the test server that scripts/test starts,
and drives it with real key and mouse events (xdotool). Windows are found by
their titles and controls by their places in the window, as a person finds
them. Afterwards it checks what the database holds and the program's exit code.

    tst_mecavant.py SCENARIO MECAVANT SCHEMA_SQL

Scenarios:
  repair          log in, open the order's only problem from the board, start
                  and finish it, leave with Esc and "Sim"
  wrong-password  the database refuses the configured password: the login
                  shows the error, the board never shows, Esc ends the program
"""

import os
import re
import secrets
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

# Long enough for a sanitizer build on a busy machine; nothing is timed.
WAIT_SECONDS = 90
POLL_SECONDS = 0.1

# Window titles as the program sets them; Qt adds " — Mecavant" to the
# ones that do not end in it.
LOGIN_TITLE = "Quorvan - Sistema de Gerenciamento de Autorizada"
BOARD_TITLE = "Mecavant"
JOB_TITLE = "Menu"
MESSAGE_TITLE = "Atenção"

# Places inside the windows, from their layouts: the board's first problem
# panel lies under the problem caption in the 222 pixels at its bottom; the
# job window's action buttons stand 222 pixels into its client panel, which
# lies under the 41-pixel top panel.
BOARD_PROBLEM_PANEL_FROM_BOTTOM = 222 - 22 - 19
JOB_START_BUTTON = (1 + 88, 41 + 222 + 20)
JOB_FINISH_BUTTON = (556 + 88, 41 + 222 + 20)

WORKSHOP = """
insert into cadempresa (codempresa, fantasia) values (1, 'OFICINA DE TESTE');
insert into cadperfil (codperfil, descricao) values (1, 'OFICINA');
insert into cadespecialidade (codespecialidade, especialidade) values (1, 'MECÂNICA');
insert into cadbox (codbox, descricao, codespecialidade) values (1, 'BOX 01 - MECÂNICA', 1);
insert into cadfunc (codfunc, nome, CodBox) values (1, 'JOSÉ CARLOS DA SILVA', 1);
insert into cadusuario (codusur, login, senha, perfil, codfunc, status) values (7, 'MECANICO', '123', 1, 1, 'S');
insert into cadcliente (codcli, cliente) values (1, 'MARIA APARECIDA DOS SANTOS');
insert into cadprod (codprod, descricao, referencia, und, revenda) values
  (1, 'ÓLEO MOTOR 5W30 1L', 'OL5W30', 'LT', 'S'), (2, 'FILTRO DE ÓLEO PSL55', 'PSL55', 'UN', 'S'),
  (20, 'MÃO DE OBRA - TROCA DE ÓLEO', 'MO-OLEO', 'SV', 'N');
insert into pedido (numped, codcli, dtpedido, dtprevisao, status, tipopedido, tipoos, marca, modelo, placa, cor, ano)
  values (7001, 1, curdate(), curdate() + interval 1 day, 'A', 'N', 'S', 'VW', 'GOL 1.0 G5', 'ABC-1234', 'PRATA', 2012);
insert into problemaitens (codproblema, numped, descricao, codespecialidade) values (71, 7001, 'Troca de óleo.', 1);
insert into pedidoitens (coditem, numped, codprod, codproblema, codfunc, impresso, qt, ptabela, punit) values
  (1, 7001, 1, 71, 1, 'N', 1.5, 50, 45), (2, 7001, 2, 71, 0, 'N', 1, 30, 30), (3, 7001, 20, 71, 1, 'S', 1, 80, 80);
"""


class Failure(Exception):
    pass


def check(what, seen, expected):
    if seen != expected:
        raise Failure(f"{what}: expected {expected!r}, found {seen!r}")
    print(f"ok: {what}")


def test_setting(name):
    value = os.environ.get(name)
    if not value:
        raise Failure(f"{name} is not set: run the tests through scripts/test")
    return value


def wait_until(what, condition, process=None):
    """Polls condition until it returns something true; fails after
    WAIT_SECONDS, or at once when the process ended meanwhile."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        result = condition()
        if result:
            return result
        if process is not None and process.poll() is not None:
            name = os.path.basename(process.args[0])
            raise Failure(f"{name} ended (code {process.returncode}) while waiting for {what}")
        if time.monotonic() > deadline:
            raise Failure(f"gave up waiting for {what} after {WAIT_SECONDS} s")
        time.sleep(POLL_SECONDS)


class Database:
    """A fresh workshop database on the test server, reached as root over
    its socket with the mariadb client, and the bay's account the program
    connects as: the rights of db/bay-grants.sql (beside the schema) through
    a role of this database's own, and a random password."""

    def __init__(self, name, schema_path):
        self.socket = test_setting("MECAVANT_TEST_DB_SOCKET")
        self.name = name
        self.run(f"drop database if exists `{name}`; create database `{name}` character set utf8mb4", database="")
        with open(schema_path, encoding="utf-8") as schema:
            self.run(schema.read())
        role, self.bay_user = name + "_bay", name + "_box"
        with open(os.path.join(os.path.dirname(schema_path), "bay-grants.sql"), encoding="utf-8") as grants:
            self.run(grants.read().replace("mecavant_bay", role))
        self.bay_password = secrets.token_hex(16)
        account = f"'{self.bay_user}'@'127.0.0.1'"
        self.run(f"create or replace user {account} identified by '{self.bay_password}';"
                 f" grant {role} to {account}; set default role {role} for {account}",
                 shown=f"creating the account {account}")

    def run(self, sql, database=None, shown=None):
        """Runs the statements of sql, given to the client on its standard
        input; a failure quotes them, or shown instead."""
        command = ["mariadb", "--no-defaults", "-uroot", "-S", self.socket, "-N", "-B",
                   "--default-character-set=utf8mb4", self.name if database is None else database]
        done = subprocess.run(command, input=sql, capture_output=True, text=True, check=False)
        if done.returncode != 0:
            raise Failure(f"mariadb: {done.stderr.strip()}\n-- in: {shown or sql[:200]}")
        return [line.split("\t") for line in done.stdout.splitlines()]

    def access_denied_errors(self):
        return int(self.run("show global status like 'Access_denied_errors'")[0][1])


class VirtualDisplay:
    """Xvfb on the first free display number (it picks it itself and tells
    through -displayfd), open only to holders of a random cookie."""

    def __init__(self, folder):
        self.authority = os.path.join(folder, "Xauthority")
        # One MIT-MAGIC-COOKIE-1 entry for any address and display number.
        def counted(data):
            return struct.pack(">H", len(data)) + data
        with open(os.open(self.authority, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "wb") as entry:
            entry.write(struct.pack(">H", 0xFFFF) + counted(b"") + counted(b"")
                        + counted(b"MIT-MAGIC-COOKIE-1") + counted(os.urandom(16)))
        reader, writer = os.pipe()
        self.log = open(os.path.join(folder, "xvfb.log"), "w", encoding="utf-8")
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-auth", self.authority, "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"], pass_fds=[writer], stdout=self.log, stderr=subprocess.STDOUT)
        os.close(writer)
        number = b""
        deadline = time.monotonic() + WAIT_SECONDS
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([reader], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(reader, 16) if ready else b""
            if not chunk:
                os.close(reader)
                self.stop()
                raise Failure(f"Xvfb did not start; its output:\n{self.output()}")
            number += chunk
        os.close(reader)
        self.name = ":" + number.decode().strip()
        # Ready once a client with the cookie gets in (-noreset: the server
        # does not start over when that client leaves).
        def client_gets_in():
            probe = subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, **self.environment()),
                                   capture_output=True, check=False)
            return probe.returncode == 0
        try:
            wait_until(f"Xvfb to take clients on {self.name}", client_gets_in, self.server)
        except Failure as failure:
            self.stop()
            raise Failure(f"{failure}; its output:\n{self.output()}") from None

    def environment(self):
        return {"DISPLAY": self.name, "XAUTHORITY": self.authority}

    def stop(self):
        if self.server.poll() is None:
            self.server.terminate()
            try:
                self.server.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
        self.log.close()

    def output(self):
        with open(self.log.name, encoding="utf-8", errors="replace") as log:
            return log.read()


class Program:
    """A copy of the executable in a folder of its own, with sys.txt naming
    the test server's loopback address and the settings in the environment."""

    def __init__(self, executable, folder, display, database, password):
        app = os.path.join(folder, "app")
        os.mkdir(app)
        self.executable = shutil.copy2(executable, app)
        with open(os.path.join(app, "sys.txt"), "w", encoding="ascii") as sys_txt:
            sys_txt.write("127.0.0.1\n")
        settings = os.path.join(folder, "mecavant.conf")
        open(settings, "w", encoding="ascii").close()
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith("MECAVANT_") and key not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
        environment.update(display.environment())
        environment.update({
            "QT_QPA_PLATFORM": "xcb",
            "XDG_RUNTIME_DIR": runtime,
            # No session bus, and none to look for: without an address
            # libdbus would try to start one on the virtual display (Qt's
            # accessibility bridge asks for it) and keep that attempt's
            # buffer to the end, and the developer's own desktop bus stays out.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(folder, "no-session-bus"),
            # A settings file of this run's own, empty: the machine's
            # /etc/mecavant/mecavant.conf stays out of the test.
            "MECAVANT_CONFIG": settings,
            "MECAVANT_DB_PORT": test_setting("MECAVANT_TEST_DB_PORT"),
            "MECAVANT_DB_NAME": database.name,
            "MECAVANT_DB_USER": database.bay_user,
            "MECAVANT_DB_PASSWORD": password,
        })
        self.log_path = os.path.join(folder, "mecavant.log")
        with open(self.log_path, "w", encoding="utf-8") as log:
            self.process = subprocess.Popen([self.executable], cwd=app, env=environment, stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=subprocess.STDOUT)

    def exit_code(self):
        wait_until("the program to end", lambda: self.process.poll() is not None)
        return self.process.returncode

    def output(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return log.read()

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class Screen:
    """Windows found by title and driven through xdotool: XTEST key and
    button events, as from a keyboard and a mouse. There is no window
    manager, so a window gets the keyboard by an explicit focus."""

    def __init__(self, display, program):
        self.environment = dict(os.environ, **display.environment())
        self.program = program

    def xdotool(self, *arguments):
        done = subprocess.run(["xdotool", *arguments], env=self.environment, capture_output=True,
                              encoding="utf-8", errors="replace", check=False, timeout=WAIT_SECONDS)
        return done.returncode, done.stdout

    def titles(self):
        """The mapped windows and their titles. The titles are compared here,
        as UTF-8 text (_NET_WM_NAME, which getwindowname reads): xdotool's own
        search compares the older WM_NAME, whose encoding of "Atenção" follows
        the program's locale."""
        code, out = self.xdotool("search", "--onlyvisible", "--name", ".")
        titles = {}
        for window in out.split() if code == 0 else []:
            code, name = self.xdotool("getwindowname", window)
            if code == 0:
                titles[window] = name.rstrip("\n")
        return titles

    def visible(self, title=None):
        pattern = re.compile(f"{re.escape(title)}( — .*)?" if title else ".*")
        return [window for window, name in self.titles().items() if pattern.fullmatch(name)]

    def describe(self):
        return ", ".join(f'"{name}"' for name in self.titles().values()) or "none"

    def window(self, what, title=None, besides=()):
        """Waits for a window with this title (any title) that is not one of
        besides to show."""
        def shown():
            return next((window for window in self.visible(title) if window not in besides), None)
        try:
            return wait_until(what, shown, self.program.process)
        except Failure as failure:
            raise Failure(f"{failure}; visible windows: {self.describe()}") from None

    def gone(self, what, window):
        try:
            wait_until(what, lambda: window not in self.visible(), self.program.process)
        except Failure as failure:
            raise Failure(f"{failure}; visible windows: {self.describe()}") from None

    def height(self, window):
        _, out = self.xdotool("getwindowgeometry", "--shell", window)
        return int(re.search(r"^HEIGHT=(\d+)$", out, re.MULTILINE).group(1))

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window)

    def type(self, window, text):
        self.focus(window)
        self.xdotool("type", "--delay", "30", text)

    def key(self, window, key):
        self.focus(window)
        self.xdotool("key", key)

    def click(self, window, place, times=1):
        self.xdotool("mousemove", "--window", window, "--sync", str(place[0]), str(place[1]),
                     "click", "--repeat", str(times), "--delay", "80", "1")

    def answer(self, what):
        """Enter on the message box that shows now: its default button, "Sim"
        for a question, OK otherwise."""
        box = self.window(what, MESSAGE_TITLE)
        self.key(box, "Return")
        self.gone(f"{what} to close", box)

    def log_in(self, name, password):
        login = self.window("the login dialog", LOGIN_TITLE)
        self.type(login, name)
        self.key(login, "Return")
        self.type(login, password)
        self.key(login, "Return")
        return login


def repair(screen, program, database):
    screen.gone("the login dialog to accept", screen.log_in("mecanico", "123"))

    # The order's only problem is the board's first problem panel.
    board = screen.window("the service board", BOARD_TITLE)
    screen.focus(board)
    screen.click(board, (200, screen.height(board) - BOARD_PROBLEM_PANEL_FROM_BOTTOM), times=2)
    job = screen.window("the job window of the order's problem", JOB_TITLE)

    screen.click(job, JOB_START_BUTTON)
    screen.answer('the question "Deseja INICIAR o serviço agora?"')
    screen.click(job, JOB_FINISH_BUTTON)
    screen.answer('the question "Deseja FINALIZAR o serviço agora?"')
    screen.answer('the message "Veículo já pode ser entrege ao cliente"')
    screen.gone("the job window to close after the finish", job)

    screen.key(board, "Escape")
    screen.answer('the question "Deseja fechar o aplicativo?"')
    check("exit code", program.exit_code(), 0)

    check("problem: status, started, finished, by whom, bay",
          database.run("select status, dtinicio is not null, dtfim is not null, codusur, usuario, codusurFim,"
                       " usuarioFim, CodBox from problemaitens where codproblema=71"),
          [["F", "1", "1", "7", "MECANICO", "7", "MECANICO", "1"]])
    order = database.run("select status, dtconclusaoos is not null, codusuarioaguadaretirarada, codfuncfechaos,"
                         " chamarcliente, usuarioaguardaretirada from pedido where numped=7001")
    check("order: concluded for pickup, by whom, customer to call", [row[:5] for row in order],
          [["R", "1", "7", "7", "1"]])
    check("order: pickup note in the Brazilian date and time forms",
          bool(re.fullmatch(r"MECANICO - \d\d/\d\d/\d{4} - \d\d:\d\d:\d\d", order[0][5])), True)
    check("print queue: the unprinted items, released, with the bay's folded name",
          database.run("select numped, codprod, impressao, qtde, Box, CodProblema from imprimir order by codprod"),
          [["7001", "1", "N", "1.5", "BOX 01 - MECANICA", "71"], ["7001", "2", "N", "1", "BOX 01 - MECANICA", "71"]])
    check("items: printed and stamped with the bay",
          database.run("select coditem, impresso, codbox from pedidoitens order by coditem"),
          [["1", "S", "1"], ["2", "S", "1"], ["3", "S", "1"]])


def wrong_password(screen, program, database):
    refused_before = database.access_denied_errors()
    login = screen.log_in("mecanico", "123")

    error = screen.window("the default error dialog over the login dialog", besides=[login])
    check("the server refused the program's password", database.access_denied_errors() - refused_before, 1)
    screen.key(error, "Return")
    screen.gone("the error to close", error)
    check("windows on screen after the error (the login dialog alone)", screen.visible(), [login])

    screen.key(login, "Escape")
    check("exit code", program.exit_code(), 0)


SCENARIOS = {"repair": repair, "wrong-password": wrong_password}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    scenario, executable, schema = sys.argv[1:]
    # Terminated (ctest's time limit, scripts/test's trap), it still stops
    # the program and the display on its way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    with tempfile.TemporaryDirectory(prefix="mecavant-e2e-") as folder:
        display = program = None
        try:
            database = Database("t_e2e_" + scenario.replace("-", "_"), schema)
            database.run(WORKSHOP)
            password = database.bay_password + ("0" if scenario == "wrong-password" else "")
            display = VirtualDisplay(folder)
            program = Program(executable, folder, display, database, password)
            SCENARIOS[scenario](Screen(display, program), program, database)
            check("the password stays out of the program's output", password in program.output(), False)
            return 0
        except Failure as failure:
            print(f"FAIL: {failure}")
            if program is not None:
                program.stop()
                print("--- the program's output:\n" + program.output())
            if display is not None:
                display.stop()
                print("--- Xvfb's output:\n" + display.output())
            return 1
        finally:
            if program is not None:
                program.stop()
            if display is not None:
                display.stop()


if __name__ == "__main__":
    sys.exit(main())
