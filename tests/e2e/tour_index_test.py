#!/usr/bin/env python3
"""The demo tour's index pages: every step in the scenario's order under its name, relative image
paths, a step the tour never reached marked as such, the failed screen shown, and links between the
profiles that were played."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
INDEX = os.path.join(ROOT, "scripts", "tour_index.py")

SCENARIO = """# a tour
wait 300
shot 01-splash.png  # Start-up: the splash
tap text "Tipo de Documento"  # not a step
shot 02-login.png
shot "03 home.png"  # Home & <card>
"""


def touch(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")


class TourIndex(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.dir.name, "shots")
        self.scenario = os.path.join(self.dir.name, "tour.scenario")
        with open(self.scenario, "w", encoding="utf-8") as f:
            f.write(SCENARIO)

    def tearDown(self):
        self.dir.cleanup()

    def run_index(self):
        subprocess.run([sys.executable, INDEX, self.scenario, self.root], check=True)

    def page(self, *parts):
        with open(os.path.join(self.root, *parts, "index.html"), encoding="utf-8") as f:
            return f.read()

    def test_steps_in_order_with_their_names_and_relative_images(self):
        for name in ("01-splash.png", "02-login.png", "03 home.png"):
            touch(os.path.join(self.root, name))
        self.run_index()
        html = self.page()
        names = re.findall(r'<li id="step-\d+"><p>([^<]*)</p>', html)
        self.assertEqual(names, ["1. Start-up: the splash", "2. 02-login", "3. Home &amp; &lt;card&gt;"])
        self.assertEqual(re.findall(r'<img src="([^"]*)"', html), ["01-splash.png", "02-login.png", "03 home.png"])
        self.assertNotIn(self.root, html, "image paths stay relative")

    def test_a_step_not_reached_is_marked_and_the_failed_screen_shown(self):
        touch(os.path.join(self.root, "01-splash.png"))
        touch(os.path.join(self.root, "failed-line-4.png"))
        self.run_index()
        html = self.page()
        self.assertEqual(html.count("Not taken"), 2)
        self.assertIn('<img src="failed-line-4.png"', html)

    def test_profiles_link_to_one_another(self):
        touch(os.path.join(self.root, "01-splash.png"))
        touch(os.path.join(self.root, "tablet", "01-splash.png"))
        self.run_index()
        self.assertIn('href="tablet/index.html"', self.page())
        self.assertIn('href="../index.html"', self.page("tablet"))
        self.assertNotIn("iphone/index.html", self.page(), "a profile not played has no link")
        self.assertFalse(os.path.exists(os.path.join(self.root, "iphone")))

    def test_only_another_profile_played_the_top_page_leads_to_it(self):
        touch(os.path.join(self.root, "iphone", "02-login.png"))
        self.run_index()
        self.assertIn('href="iphone/index.html"', self.page())
        self.assertIn("02-login.png", self.page("iphone"))


if __name__ == "__main__":
    unittest.main()
