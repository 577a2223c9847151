#!/usr/bin/env python3
"""Tests of the layer check on small trees of its own."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_layers  # noqa: E402

LAYERS = """\
core platform/core
render platform/render core
ext player/ext core
player player ext
screens screens player,render
root screens/root screens
server_lib server/lib core
cloud platform/cloud core,server_lib
"""


class LayerCheck(unittest.TestCase):
    def tree(self, files):
        """Files named server/... go to the repository's server folder, the rest to src/."""
        root = Path(self.enterContext(tempfile.TemporaryDirectory()))
        (root / "layers.txt").write_text(LAYERS)
        (root / "server").mkdir()
        for name, text in files.items():
            path = root / name if name.startswith("server/") else root / "src" / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return check_layers.check(root / "layers.txt", root / "src", root / "server")

    def test_includes_of_the_own_module_and_those_below_pass(self):
        faults = self.tree({
            "platform/core/a.h": "#include <vector>\n",
            "platform/render/r.cpp": '#include "platform/core/a.h"\n#include <SDL.h>\n',
            "player/ext/e.h": '#include "platform/core/a.h"\n',
            "player/p.cpp": '#include "player/ext/e.h"\n#include "player/p.h"\n',
            "screens/s.cpp": '#include "player/p.h"\n#include "platform/render/r.h"\n',
            "screens/root/m.cpp": '#include "screens/s.h"\n#include "player/ext/e.h"\n',
            "server/lib/db.cpp": '#include "platform/core/a.h"\n#include <sqlite3.h>\n',
            "server/main.cpp": '#include "server/lib/db.h"\n',
            "platform/cloud/client.cpp": '#include "server/lib/db.h"\n#include <curl/curl.h>\n',
        })
        self.assertEqual(faults, [])

    def test_each_way_of_breaking_the_layers_is_named(self):
        cases = [
            ("player/p.cpp", '#include "screens/s.h"\n', "player includes screens/s.h of screens"),
            ("player/ext/e.cpp", '#include "player/p.h"\n', "ext includes player/p.h of player"),
            ("screens/s.cpp", '#include "screens/root/m.h"\n', "screens includes screens/root/m.h"),
            ("platform/core/c.cpp", '#include "player/p.h"\n', "core includes player/p.h"),
            ("player/p.cpp", "#include <SDL_ttf.h>\n", "game code includes <SDL_ttf.h>"),
            ("screens/s.cpp", "#include <AL/al.h>\n", "game code includes <AL/al.h>"),
            ("platform/render/r.h", "#include <SDL_surface.h>\n", "a platform header includes"),
            ("platform/render/t.h", "#include <unicode/brkiter.h>\n", "a platform header"),
            ("platform/cloud/c.h", "#include <httplib.h>\n", "a platform header includes"),
            ("server/lib/db.cpp", '#include "player/p.h"\n', "a game header"),
            ("server/main.cpp", '#include "screens/s.h"\n', "server code includes screens/s.h"),
            ("server/lib/db.cpp", "#include <curl/curl.h>\n", "the server is a headless"),
            ("server/lib/db.h", "#include <httplib.h>\n", "a server header includes"),
            ("server/lib/db.h", "#include <openssl/hmac.h>\n", "a server header includes"),
            ("player/p.cpp", '#include "server/lib/db.h"\n', "through the platform's client"),
            ("server/lib/db.cpp", '#include "platform/cloud/c.h"\n', "which sits above it"),
        ]
        for name, text, message in cases:
            with self.subTest(name=name, text=text):
                faults = self.tree({name: text})
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(name, faults[0])
                self.assertIn(message, faults[0])


if __name__ == "__main__":
    unittest.main()
