#!/usr/bin/env python3
"""The layer check on small trees: what it must let through and what it must report."""

import os
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # the checkout stays as it was
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402


def tree(files):
    """A checkout in a fresh folder holding the given {path: text} files."""
    root = tempfile.mkdtemp(prefix="veldran-layers.")
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return root


def errors_of(files, assignments=()):
    root = tree(files)
    try:
        errors = check_layers.check(root, check_layers.LADDER, assignments)
    finally:
        shutil.rmtree(root)
    return errors


BASE = {
    "src/platform/graphics.h": "#pragma once\n",
    "src/platform/dos/dos.h": '#include "platform/graphics.h"\n',
    "src/platform/machine/machine.h":
        '#include "platform/dos/dos.h"\n#include "platform/graphics.h"\n',
    "src/engine/routines.h":
        '#include "platform/machine/machine.h"\n#include "engine/private/cells.h"\n',
    "src/engine/private/cells.h": '#include "platform/graphics.h"\n',
    "src/logic/shared/jumps.h": "#pragma once\n",
    "src/logic/palette/palette_model.h": '#include "logic/shared/jumps.h"\n',
    "src/logic/files/palette_file.cpp": '#include "logic/palette/palette_model.h"\n',
    "src/logic/edit/pattern_edit.cpp": '#include "logic/files/palette_file.h"\n',
    "src/logic/files/palette_file.h": "#pragma once\n",
    "src/logic/program/program.cpp":
        '#include "logic/edit/pattern_edit.h"\n#include "engine/routines.h"\n',
    "src/logic/edit/pattern_edit.h": "#pragma once\n",
    "src/logic/program/program.h": '#include "platform/machine/machine.h"\n',
    "src/host/composer.h": '#include "platform/machine/machine.h"\n',
    "src/host/sdl/window.cpp": '#include "host/composer.h"\n#include <SDL.h>\n',
    "src/app/main.cpp": '#include "logic/program/program.h"\n#include "host/sdl/window.h"\n',
    "src/host/sdl/window.h": "#pragma once\n",
}

class LayerCheck(unittest.TestCase):
    def test_a_tree_that_keeps_to_the_ladder_passes(self):
        self.assertEqual(errors_of(BASE), [])

    def test_includes_against_the_ladder_are_reported_with_their_line(self):
        cases = [
            ("src/platform/graphics.h", '#pragma once\n#include "engine/routines.h"\n',
             'src/platform/graphics.h:2: platform may not include engine ("engine/routines.h")'),
            ("src/platform/dos/dos.h", '#include "platform/machine/machine.h"\n',
             "src/platform/dos/dos.h:1: platform.dos may not include platform.machine"),
            ("src/host/composer.h", '#include "logic/program/program.h"\n',
             "src/host/composer.h:1: host may not include logic.program"),
            ("src/host/sdl/window.cpp", '#include "engine/routines.h"\n',
             "src/host/sdl/window.cpp:1: host.sdl may not include engine"),
            ("src/logic/files/palette_file.cpp", '#include "logic/edit/pattern_edit.h"\n',
             "src/logic/files/palette_file.cpp:1: logic.files may not include logic.edit"),
            ("src/logic/shared/jumps.h", '#include "logic/program/program.h"\n',
             "src/logic/shared/jumps.h:1: logic.shared may not include logic.program"),
            ("src/engine/routines.h", '#include "logic/shared/jumps.h"\n',
             "src/engine/routines.h:1: engine may not include logic.shared"),
            ("src/logic/edit/pattern_edit.cpp", '#include "engine/private/cells.h"\n',
             "src/logic/edit/pattern_edit.cpp:1: logic.edit may not include engine.private"),
            ("src/app/main.cpp", '#include "logic/edit/pattern_edit.h"\n',
             "src/app/main.cpp:1: app may not include logic.edit"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                errors = errors_of({**BASE, path: text})
                # An include that runs back up closes a cycle with the includes below it.
                self.assertTrue(errors[0].startswith(expected), errors)
                self.assertTrue(all(e.startswith("cycle: ") for e in errors[1:]), errors)

    def test_a_file_outside_every_component_is_reported(self):
        errors = errors_of({**BASE, "src/tools/export.cpp": "\n"})
        self.assertEqual(errors,
                         ["src/tools/export.cpp: no component of the ladder takes this file"])

    def test_an_include_of_no_file_is_reported_but_generated_headers_are_known(self):
        errors = errors_of({**BASE, "src/host/key_names.cpp": '#include "host/gone.h"\n'})
        self.assertEqual(errors, ['src/host/key_names.cpp:1: "host/gone.h" is no file of src/'])
        self.assertEqual(errors_of({**BASE, "src/app/version.cpp":
                                    '#include "generated/version.h"\n'}), [])

    def test_an_include_beside_the_file_is_found_there(self):
        errors = errors_of({**BASE, "src/host/sdl/display.cpp": '#include "window.h"\n'})
        self.assertEqual(errors, [])

    def test_assigned_folders_are_placed_before_the_table_and_their_cycles_reported(self):
        files = {**BASE,
                 "src/shell/program_state.h": '#include "tiles/panel.h"\n',
                 "src/tiles/panel.cpp": '#include "shell/program_state.h"\n',
                 "src/tiles/panel.h": "#pragma once\n"}
        errors = errors_of(files,
                           [("src/shell/*", "logic.program"), ("src/tiles/*", "logic.panel")])
        self.assertIn('src/tiles/panel.cpp:1: logic.panel may not include logic.program '
                      '("shell/program_state.h")', errors)
        self.assertIn("cycle: logic.panel -> logic.program -> logic.panel", errors)
        self.assertEqual(len(errors), 2, errors)

    def test_a_folder_that_includes_its_sub_folder_and_is_included_by_it_is_reported(self):
        # Each tree keeps to the rungs its files are assigned, so only the folder stands out.
        cases = [
            ("the machine beside the devices its DOS services use",
             {"src/platform/machine.h": '#include "platform/dos/dos.h"\n'},
             [("src/platform/machine.h", "platform.machine")],
             "src/platform: on two rungs: includes its sub-folder src/platform/dos "
             "and is included by its sub-folder src/platform/dos"),
            ("the wiring beside the operations every screen shares",
             {"src/logic/program_state.h": '#include "logic/edit/pattern_edit.h"\n',
              "src/logic/jumps.h": "#pragma once\n",
              "src/logic/palette/palette_model.h": '#include "logic/jumps.h"\n'},
             [("src/logic/program_state.h", "logic.program"),
              ("src/logic/jumps.h", "logic.shared")],
             "src/logic: on two rungs: includes its sub-folder src/logic/edit "
             "and is included by its sub-folder src/logic/palette"),
        ]
        for name, files, assignments, expected in cases:
            with self.subTest(name):
                self.assertEqual(errors_of({**BASE, **files}, assignments), [expected])

    def test_a_folder_may_include_its_sub_folder_or_be_included_by_it(self):
        down = {"src/host/composer.cpp": '#include "host/sdl/window.h"\n',
                "src/host/sdl/window.cpp": "#include <SDL.h>\n"}
        self.assertEqual(errors_of({**BASE, **down}, [("src/host/composer.cpp", "host.sdl")]),
                         [])
        self.assertEqual(errors_of(BASE), [])  # up only: host/sdl includes host/ there

    def test_the_ladder_itself_has_no_cycle_and_names_only_its_own_rungs(self):
        self.assertEqual(check_layers.ladder_errors(check_layers.LADDER), [])
        bad = [("a", ["src/a/*"], ["b"]), ("b", ["src/b/*"], ["c", "a"])]
        self.assertEqual(check_layers.ladder_errors(bad),
                         ["ladder: b names unknown c", "ladder: cycle a -> b -> a"])

    def test_cycles_are_found_in_every_strongly_connected_group(self):
        graph = {"a": {"b"}, "b": {"c"}, "c": {"a"}, "d": {"d"}, "e": {"a"}}
        self.assertEqual(check_layers.cycles(graph), [["a", "b", "c", "a"], ["d", "d"]])
        self.assertEqual(check_layers.cycles({"a": {"b"}, "b": set()}), [])


if __name__ == "__main__":
    unittest.main()
