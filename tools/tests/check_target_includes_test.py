#!/usr/bin/env python3
"""tools/check-target-includes against a small CMake project configured for real: includes of
the libraries a target depends on, directly or through others, pass; an include of a library it
does not depend on fails with the include named, unless the allow-list names the pair; headers
without a compiled source of their own need no dependency."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from fake_source_tree import FakeSourceTree

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check-target-includes")

PROJECT = """cmake_minimum_required(VERSION 3.25)
project(fake LANGUAGES CXX)
add_library(model STATIC model/bar.cpp)
add_library(database STATIC database/table.cpp database/store.cpp)
target_link_libraries(database PUBLIC model)
add_library(provider STATIC provider/reader.cpp)
target_link_libraries(provider PUBLIC database)
add_executable(program main.cpp)
target_link_libraries(program PRIVATE provider)
"""


class FakeProject(FakeSourceTree):
    def __init__(self, root):
        super().__init__(root)
        self.write("CMakeLists.txt", PROJECT)
        self.source("model/bar.h")
        self.source("model/bar.cpp", "model/bar.h")
        self.source("model/day.h")  # a value type: no compiled source of its own
        self.source("database/table.h", "model/bar.h")
        self.source("database/table.cpp", "database/table.h", "model/day.h")
        self.source("database/store.cpp", "database/table.h")
        self.source("provider/reader.h", "database/table.h")
        self.source("provider/reader.cpp", "provider/reader.h", "model/bar.h")
        self.source("main.cpp", "provider/reader.h", "model/bar.h")

    def check(self, allow_text=""):
        build = os.path.join(self.root, "build")
        self.write("build/.cmake/api/v1/query/codemodel-v2", "")  # as make places it
        configured = subprocess.run(["cmake", "-S", self.root, "-B", build], capture_output=True, text=True)
        if configured.returncode != 0:
            raise AssertionError(configured.stdout + configured.stderr)
        self.write("allow", allow_text)
        return subprocess.run([sys.executable, SCRIPT, build, "--root", self.root, "--allow",
                               os.path.join(self.root, "allow")], capture_output=True, text=True)


@unittest.skipUnless(shutil.which("cmake"), "cmake is not installed")
class CheckTargetIncludesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.project = FakeProject(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def test_includes_of_the_libraries_depended_on_pass(self):
        result = self.project.check()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_an_include_of_a_library_not_depended_on_fails_with_the_include(self):
        self.project.source("database/store.cpp", "database/table.h", "provider/reader.h")
        result = self.project.check()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("database includes provider without depending on it  (database/store.cpp:2)", result.stdout)

    def test_the_allow_list_names_a_pair_that_may(self):
        self.project.source("database/store.cpp", "provider/reader.h")
        result = self.project.check("# the reason\ndatabase -> provider\n")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_build_folder_without_the_code_model_is_bad_use(self):
        result = subprocess.run([sys.executable, SCRIPT, self.folder.name, "--root", self.folder.name],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
