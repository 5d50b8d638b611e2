"""Tests of the module simulator's state machine and of its pty line."""

import contextlib
import importlib.machinery
import importlib.util
import json
import os
import subprocess
import sys
import tempfile
import time
import tty
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SIM = os.path.join(HERE, "..", "..", "..", "tools", "module-sim", "module-sim")


def load_sim():
    loader = importlib.machinery.SourceFileLoader("module_sim", SIM)
    spec = importlib.util.spec_from_loader("module_sim", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


sim = load_sim()


def wait_for_file(path, seconds=4):
    deadline = time.monotonic() + seconds
    while not os.path.exists(path) and time.monotonic() < deadline:
        time.sleep(0.02)

TCP_PARAMS = {"uart": ["9600", "8", "0", "1", "100", "0", "none"], "wifi": ["none", "none"],
              "dsc": ["tcp", "none", "none", "", "none", "300", "none"]}


class ModuleStates(unittest.TestCase):
    def test_transparent_mode_ignores_commands(self):
        m = sim.Module(TCP_PARAMS)
        self.assertEqual(m.receive(b"AT+CQ\n"), [])
        self.assertEqual(m.receive(b"---\n"), [])

    def test_read_answers_with_the_export_text(self):
        m = sim.Module(TCP_PARAMS)
        m.receive(b"+++\n")
        self.assertEqual(m.receive(b"AT+CQ\n"),
                         [b"IND:DATA UART=9600,8,0,1,100,0,none\nIND:DATA WIFI=none,none\n"
                          b"IND:DATA DSC=tcp,none,none,,none,300,none,"])

    def test_write_sequence_is_acknowledged_and_applied_on_reboot(self):
        m = sim.Module(TCP_PARAMS)
        m.receive(b"+++\n")
        acks = m.receive(b"AT+UARTCFG@115200,8,1,2,50,60,hb\n")
        acks += m.receive(b"AT+WIFI@net,pw\n")
        acks += m.receive(b"AT+DSCADDR@tcps,10.0.0.2,502,10.0.0.1,255.255.255.0,10,modbus,none,none,none\n")
        self.assertEqual(len(acks), 3)
        for ack in acks:
            self.assertIn(b"IND:DATA=", ack)
            self.assertGreater(len(ack), 20)
        self.assertEqual(m.params["wifi"], ["none", "none"])
        m.receive(b"AT+REBOOT\n")
        self.assertFalse(m.config_mode)
        self.assertEqual(m.params["uart"], ["115200", "8", "1", "2", "50", "60", "hb"])
        self.assertEqual(m.params["wifi"], ["net", "pw"])
        self.assertEqual(m.params["dsc"], ["tcps", "10.0.0.2", "502", "10.0.0.1", "255.255.255.0", "10", "modbus"])
        m.receive(b"+++\n")
        self.assertTrue(m.receive(b"AT+CQ\n")[0].endswith(b"IND:DATA DSC=tcps,10.0.0.2,502,10.0.0.1,255.255.255.0,10,modbus,"))

    def test_mode_answers_never_look_like_acknowledgements(self):
        m = sim.Module(TCP_PARAMS)
        for line in (b"+++\n", b"AT+BOGUS\n", b"---\n"):
            for answer in m.receive(line):
                self.assertNotIn(b"IND:DATA=", answer)

    def test_withheld_acknowledgement(self):
        m = sim.Module(TCP_PARAMS, drop_ack=2)
        m.receive(b"+++\n")
        self.assertEqual(len(m.receive(b"AT+UARTCFG@9600,8,0,1,100,0,none\n")), 1)
        self.assertEqual(m.receive(b"AT+WIFI@a,b\n"), [])
        self.assertEqual(len(m.withheld), 1)

    def test_lines_may_arrive_in_pieces(self):
        m = sim.Module(TCP_PARAMS)
        self.assertEqual(m.receive(b"++"), [])
        m.receive(b"+\nAT+")
        self.assertEqual(len(m.receive(b"CQ\n")), 1)


class AnswerPieces(unittest.TestCase):
    def options(self, *argv):
        import argparse
        args = argparse.Namespace(split=0, split_at=0, split_pause=150)
        for name, value in zip(argv[::2], argv[1::2]):
            setattr(args, name, value)
        return args

    def read_answer(self):
        m = sim.Module(TCP_PARAMS)
        m.receive(b"+++\n")
        return m.receive(b"AT+CQ\n")[0]

    def test_split_at_cuts_only_the_read_answer(self):
        answer = self.read_answer()
        args = self.options("split_at", 40, "split_pause", 200)
        self.assertEqual(sim.pieces(answer, args), [(0, answer[:40]), (200, answer[40:])])
        self.assertEqual(sim.pieces(b"IND:DATA=UART PARAMETERS SAVED\n", args),
                         [(0, b"IND:DATA=UART PARAMETERS SAVED\n")])

    def test_split_at_outside_the_answer_sends_it_whole(self):
        answer = self.read_answer()
        for at in (0, len(answer), len(answer) + 5):
            self.assertEqual(sim.pieces(answer, self.options("split_at", at)), [(0, answer)])

    def test_split_halves_every_answer(self):
        self.assertEqual(sim.pieces(b"abcdef", self.options("split", 300)), [(0, b"abc"), (300, b"def")])


@contextlib.contextmanager
def linked_module(*options):
    """A simulator on a new pty, and the raw line to it."""
    with tempfile.TemporaryDirectory() as tmp:
        link = os.path.join(tmp, "com20")
        state = os.path.join(tmp, "state.json")
        proc = subprocess.Popen([sys.executable, SIM, "--link", link, "--state", state, "--seconds", "10", *options])
        try:
            wait_for_file(state)
            fd = os.open(link, os.O_RDWR | os.O_NOCTTY)
            tty.setraw(fd)
            try:
                yield fd, state
            finally:
                os.close(fd)
        finally:
            proc.terminate()
            proc.wait(5)


class PtyLine(unittest.TestCase):
    def test_linked_pty_answers_a_read(self):
        with linked_module() as (fd, state):
            os.write(fd, b"+++\nAT+CQ\n")
            received = b""
            deadline = time.monotonic() + 5
            while b"IND:DATA DSC=" not in received and time.monotonic() < deadline:
                received += os.read(fd, 4096)
            self.assertIn(b"IND:DATA UART=115200,8,2,1,50,60,heartbeat\n", received)
            with open(state, encoding="utf-8") as f:
                self.assertTrue(json.load(f)["config_mode"])

    def test_split_read_answer_pauses_at_its_cut(self):
        with linked_module("--config-mode", "--split-at", "20", "--split-pause", "300") as (fd, _):
            os.write(fd, b"AT+CQ\n")
            first = b""
            while len(first) < 20:
                first += os.read(fd, 4096)
            came = time.monotonic()
            rest = os.read(fd, 4096)
            pause = time.monotonic() - came
            while not rest.endswith(b","):
                rest += os.read(fd, 4096)
            self.assertEqual(first, b"IND:DATA UART=115200")
            self.assertTrue(rest.startswith(b",8,2,1,50,60,heartbeat\n"))
            self.assertGreater(pause, 0.25)

    def test_module_goes_when_its_device_hangs_up(self):
        master, slave = os.openpty()
        path = os.ttyname(slave)
        os.close(slave)
        with tempfile.TemporaryDirectory() as tmp:
            state = os.path.join(tmp, "state.json")
            proc = subprocess.Popen([sys.executable, SIM, "--device", path, "--state", state, "--seconds", "20"])
            try:
                wait_for_file(state)
                self.assertTrue(os.path.exists(state))
                os.close(master)
                self.assertEqual(proc.wait(5), 0)
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait(5)


if __name__ == "__main__":
    unittest.main()
