#!/usr/bin/env python3
"""scripts/layers-check on small trees: it passes a tree whose floors hold and names each kind of
fault it must catch."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "layers-check")

# A tree whose floors hold: a screen calls the registry, the dialogs lead through a slot, the
# screen table through its row, and every include of engine/ runs down.
GOOD = {
    "app/base/App.hpp": "Screen& pantalla(std::string_view nombre) const;\n",
    "app/base/screen_table.cpp": "Screen& ScreenDescriptor::module(App& app) const { return app.pantalla(id); }\n",
    "app/marco/Notificaciones.cpp": '#include "base/App.hpp"\n'
                                    "void f(App& app) {\n  app.destinos.login().main();\n"
                                    "  // not app.pantalla(\"login\"): a comment names it\n}\n",
    "app/shell/menu.cpp": '#include "marco/Notificaciones.hpp"\nvoid g(App& app) { app.pantalla("login").main(); }\n',
    "engine/types.hpp": "#pragma once\n",
    "engine/runtime.hpp": '#include "engine/types.hpp"\n',
    "engine/display.cpp": '#include "engine/assets.hpp"\n#include "engine/runtime.hpp"\n',
    "engine/assets.hpp": '#include "engine/types.hpp"\n',
    "engine/stage.hpp": '#include "engine/display.hpp"\n',
    "engine/render/painter.cpp": '#include "engine/engine.hpp"\n#include "engine/render/look.hpp"\n',
}


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in tree.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stderr


class LayersCheck(unittest.TestCase):
    def test_a_tree_whose_floors_hold_passes(self):
        code, err = run(GOOD)
        self.assertEqual(code, 0, err)

    def test_each_fault_is_named(self):
        cases = [
            ("app/marco/navegacion.cpp", "void h(App& app) { app.pantalla(\"sedes\").main(); }\n",
             "app/marco/navegacion.cpp:1: calls the screen registry"),
            ("app/Vista/Librerias/icono.cpp", "void k(App* owner) { owner->buscarPantalla(\"inicio\"); }\n",
             "app/Vista/Librerias/icono.cpp:1: calls the screen registry"),
            ("app/base/properties.cpp", "Screen* s = app.buscarPantalla(name);\n",
             "app/base/properties.cpp:1: calls the screen registry"),
            ("app/marco/comboBox.cpp", '#include "shell/menu.hpp"\n', "includes from the higher floor shell/"),
            ("app/extra/x.cpp", "\n", "app/extra: a folder on no floor"),
            ("engine/runtime.cpp", '#include "engine/display.hpp"\n',
             "engine/runtime.cpp:1: includes from the higher floor scene"),
            ("engine/display.cpp", '#include "engine/stage.hpp"\n',
             "engine/display.cpp:1: includes from the higher floor stage"),
            ("engine/network.cpp", '#include "engine/engine.hpp"\n',
             "engine/network.cpp:1: includes from the higher floor engine"),
            ("engine/newthing.cpp", "\n", "engine/newthing.cpp: a file on no floor"),
            ("engine/display.cpp", "const SceneServices* sceneInUse() { return g_scene; }\n",
             "engine/display.cpp:1: a process-wide scene in use"),
            ("engine/engine.cpp", "  setSceneInUse(&scene_);\n", "engine/engine.cpp:1: a process-wide scene in use"),
        ]
        for rel, text, expected in cases:
            with self.subTest(rel=rel):
                tree = dict(GOOD)
                tree[rel] = text
                code, err = run(tree)
                self.assertNotEqual(code, 0)
                self.assertIn(expected, err)


if __name__ == "__main__":
    unittest.main()
