"""The Python module jov against the test automation server, in a process of its own: what a
script of a few lines does with it."""

import datetime
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

import jov

SERVER = os.environ["COM_TEST_SERVER"]


class JovModuleTest(unittest.TestCase):
    def setUp(self):
        # Each test its own home: its own registry, sockets and server processes.
        self.home = tempfile.mkdtemp(prefix="jov-python-")
        os.environ["JOV_HOME"] = self.home
        subprocess.run([SERVER, "/RegServer"], check=True, timeout=30)
        self.api = jov.create("JovTest.ComServer")

    def tearDown(self):
        self.api.release()
        try:
            with open(os.path.join(self.home, "servers.log")) as pids:
                for pid in pids.read().split():
                    try:
                        os.kill(int(pid), signal.SIGKILL)
                    except ProcessLookupError:
                        pass
        except FileNotFoundError:
            pass
        shutil.rmtree(self.home, ignore_errors=True)

    def test_by_reference_answers_come_back_beside_the_status(self):
        status, text, value = self.api.GetMiscInfo("handle", jov.OUT, jov.OUT)
        self.assertEqual(status, 0)
        self.assertEqual(text, "OK handle")
        self.assertEqual(value, 42.5)
        kept = jov.Ref("")
        self.assertEqual(self.api.GetMiscInfo("key", kept, jov.OUT), (0, "OK key", 42.5))
        self.assertEqual(kept.value, "OK key", "a Ref keeps what the method wrote")

    def test_a_two_dimensional_array_is_answered_in_place(self):
        request = jov.Ref([[None] * 3 for _ in range(15)])
        request.value[1][0] = "IBM"
        self.assertIsNone(self.api.GetGroupInfo(request)[0])
        answered = request.value
        self.assertEqual(len(answered), 15)
        self.assertEqual(answered[1][0], "IBM")
        self.assertEqual(answered[1][2], "IBM:2")

    def test_failures_raise_with_their_reason(self):
        cases = [
            (lambda: self.api.NoSuchMethod(), "has no method NoSuchMethod"),
            (lambda: self.api.GetMiscInfo("handle"), "does not take 1 argument"),
            (lambda: self.api.GetMiscInfo([[1, 2]], jov.OUT, jov.OUT), "argument 1 of GetMiscInfo is not of the kind"),
            (lambda: self.api.Fail(), "no such symbol"),
            (lambda: jov.create("Nobody.Here"), "no class is registered as Nobody.Here"),
            (lambda: self.api.GetMiscInfo(object(), jov.OUT, jov.OUT), "cannot be passed"),
        ]
        for call, reason in cases:
            with self.assertRaises(jov.JovError) as raised:
                call()
            self.assertIn(reason, str(raised.exception))

    def test_values_of_every_kind_are_passed(self):
        # The server converts the key to a text: every kind a script passes reaches it as one.
        for key, shown in [(45352, "OK 45352"), (2.5, "OK 2.5"), (True, "OK -1"), ("x", "OK x"),
                           (datetime.date(2024, 3, 1), "OK 3/1/2024")]:
            status, text, _ = self.api.GetMiscInfo(key, jov.OUT, jov.OUT)
            self.assertEqual((status, text), (0, shown), key)


if __name__ == "__main__":
    unittest.main()
