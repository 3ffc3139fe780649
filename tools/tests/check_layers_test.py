#!/usr/bin/env python3
"""tools/check-layers against small fake trees: clean layering passes, a cycle or an edge that the
allow-list does not name fails, and each with the include that makes it."""

import os
import subprocess
import sys
import tempfile
import unittest

from fake_source_tree import FakeSourceTree

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check-layers")

TARGET_FOLDERS = ("", "engine", "engine/model", "engine/database", "engine/providers", "engine/providers/fmp")


class FakeTree(FakeSourceTree):
    BODY = "int x;\n"

    def __init__(self, root):
        super().__init__(root)
        for folder in TARGET_FOLDERS:
            self.write(os.path.join(folder, "CMakeLists.txt"), "")

    def check(self):
        return subprocess.run([sys.executable, SCRIPT, "--root", self.root], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.tree = FakeTree(self.folder.name)
        # The layering as it should be: providers over the database over the model.
        self.tree.source("engine/model/bar.h")
        self.tree.source("engine/database/table.h", "engine/model/bar.h")
        self.tree.source("engine/providers/fmp/reader.cpp", "engine/database/table.h", "engine/model/bar.h")
        self.tree.source("engine/providers/fmp/reader.h", "<vector>")

    def tearDown(self):
        self.folder.cleanup()

    def test_a_layered_tree_passes(self):
        # Includes within a folder, of system headers and of files not in the tree are no edges; a
        # folder's tests are a program of their own above it and may include what they test with.
        self.tree.source("engine/model/bar.cpp", "bar.h", "engine/model/bar.h", "generated/missing.h")
        self.tree.source("engine/database/tests/table_test.cpp", "engine/providers/fmp/reader.h")
        result = self.tree.check()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("no cycle", result.stdout)

    def test_the_tests_of_a_sub_folder_without_a_target_belong_to_its_targets_tests(self):
        # engine/database/cursors builds no target: its tests are engine/database's test program.
        self.tree.source("engine/database/cursors/tests/cursor_test.cpp", "engine/providers/fmp/reader.h")
        result = self.tree.check()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # Its plain sources are the library's own, below the providers.
        self.tree.source("engine/database/cursors/cursor.cpp", "engine/providers/fmp/reader.h")
        result = self.tree.check()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("engine/database -> engine/providers/fmp  (engine/database/cursors/cursor.cpp:1)",
                      result.stdout)

    def test_an_include_from_the_database_into_a_provider_closes_a_cycle(self):
        self.tree.source("engine/database/store.cpp", "engine/providers/fmp/reader.h")
        result = self.tree.check()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("include cycle between folders: engine/database -> engine/providers/fmp -> engine/database",
                      result.stdout)
        self.assertIn("engine/database/store.cpp:1", result.stdout)

    def test_a_cycle_through_three_folders_is_found_from_a_relative_include(self):
        self.tree.source("engine/model/bar_store.h", "../providers/fmp/reader.h")
        result = self.tree.check()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("engine/model -> engine/providers/fmp  (engine/model/bar_store.h:1)", result.stdout)

    def test_with_an_allow_list_an_edge_it_does_not_name_fails(self):
        self.tree.write("tools/layers.allow",
                        "# folder edges\nengine/database -> engine/model\nengine/providers/fmp -> *\n")
        self.assertEqual(self.tree.check().returncode, 0)
        # No cycle here (the provider no longer includes the database), but an edge the list forbids.
        self.tree.source("engine/providers/fmp/reader.cpp", "engine/model/bar.h")
        self.tree.source("engine/database/store.cpp", "engine/providers/fmp/reader.h")
        result = self.tree.check()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertNotIn("cycle between", result.stdout)
        self.assertIn("include edge not in the allow-list: engine/database -> engine/providers/fmp", result.stdout)

    def test_the_first_rule_that_matches_the_including_folder_decides(self):
        # A folder's own rule above a pattern narrows what the pattern allows it.
        self.tree.write("tools/layers.allow",
                        "engine/providers/fmp -> engine/model\n"
                        "engine/* -> engine/model, engine/database\n"
                        "engine/database -> engine/*\n")
        result = self.tree.check()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("not in the allow-list: engine/providers/fmp -> engine/database", result.stdout)
        self.assertNotIn("engine/database -> engine/model", result.stdout)
        self.tree.write("tools/layers.allow", "engine/providers/* -> engine/model, engine/database\n"
                                              "engine/* -> engine/model\n")
        self.assertEqual(self.tree.check().returncode, 0)

    def test_the_repositorys_allow_list_refuses_the_database_including_a_provider(self):
        with open(os.path.join(os.path.dirname(SCRIPT), "layers.allow"), encoding="utf-8") as listing:
            self.tree.write("tools/layers.allow", listing.read())
        # The model's folders as the repository has them.
        self.tree.write("engine/model/bars/CMakeLists.txt", "")
        self.tree.source("engine/model/bars/bar.h")
        self.tree.source("engine/database/table.h", "engine/model/bars/bar.h")
        self.tree.source("engine/providers/fmp/reader.cpp", "engine/database/table.h", "engine/model/bars/bar.h")
        self.assertEqual(self.tree.check().returncode, 0, self.tree.check().stdout)
        self.tree.source("engine/providers/fmp/reader.cpp", "engine/model/bars/bar.h")
        self.tree.source("engine/database/store.cpp", "engine/providers/fmp/reader.h")
        result = self.tree.check()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("not in the allow-list: engine/database -> engine/providers/fmp", result.stdout)

    def test_a_malformed_allow_list_is_an_error(self):
        self.tree.write("tools/layers.allow", "engine/database engine/model\n")
        result = self.tree.check()
        self.assertEqual(result.returncode, 2)
        self.assertIn("layers.allow:1", result.stderr)


if __name__ == "__main__":
    unittest.main()
